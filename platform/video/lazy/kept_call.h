// A call the lazy device keeps until it hands it on: the call itself as the one record of a kept
// call (call_store.h: its kind and arguments, its draw's part and the calls that only set state in
// the device's one CallStore), the epochs of pixels it draws into and reads, and the marks the rules
// leave on it. Call_Replay makes the call on a device as it was made; the device itself hands on
// draws of vertices, which the rules may send within rectangles, and runs of state calls, through
// its own path. A call is small: a draw's own parts (its StoredDraw, and what the cells' rule made of
// it) are a KeptDraw beside it, which the device lends from a pool of them, so keeping a call makes
// no allocation of its own once the pool, the store and the list of calls have grown to a frame's
// size, and walking the frame's calls walks little memory.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>
#include "platform/video/lazy/cover.h"
#include "platform/video/opacity_mask.h"
#include "platform/video/call_store.h"
#include "platform/video/video_device.h"

// What one target holds from one whole clear (or its making) to the next; the draws of an epoch
// are seen together or not at all.
struct LazyEpoch {
  bool closed = false;
  bool seen = false;
  bool live = false;          // worked out when calls are handed on
  bool depthTouched = false;  // a draw into it tested or wrote depth or stencil
  // The kept whole clear that began it (its colour, flags and values are that call's), while
  // nothing else has drawn into it or read it: a flat layer drawn next can change its colour
  // instead. -1: none.
  int64_t clearSerial = -1;
  bool back = false;  // an epoch of the back buffer
  int64_t startSerial = -1;  // the call that began it (a whole clear or a cover)
  bool named = false;  // worked out as the calls handed on are forgotten: a call or texture left names it
};

// The epochs followed, by id. Ids are made in rising order, so the table is kept sorted by id just
// by adding each at the end: a look-up halves it, and forgetting those no call names is one sweep
// that keeps its space, so a frame's new epochs make no allocation once it has grown.
class LazyEpochs {
 public:
  struct Entry {
    int64_t id;
    LazyEpoch epoch;
  };
  // A new epoch, its id above every id held.
  LazyEpoch& Add(int64_t id) { return entries_.push_back({id, LazyEpoch{}}), entries_.back().epoch; }
  const LazyEpoch* Find(int64_t id) const {
    auto it = LowerBound(id);
    return it != entries_.end() && it->id == id ? &it->epoch : nullptr;
  }
  LazyEpoch* Find(int64_t id) { return const_cast<LazyEpoch*>(std::as_const(*this).Find(id)); }
  // The epoch `id`, made as a fresh one in its place when it is not held.
  LazyEpoch& operator[](int64_t id) {
    auto it = entries_.begin() + (LowerBound(id) - entries_.cbegin());
    if (it == entries_.end() || it->id != id) it = entries_.insert(it, {id, LazyEpoch{}});
    return it->epoch;
  }
  size_t size() const { return entries_.size(); }
  std::vector<Entry>::iterator begin() { return entries_.begin(); }
  std::vector<Entry>::iterator end() { return entries_.end(); }
  // Forgets those not marked `named`.
  void KeepNamed() {
    std::erase_if(entries_, [](const Entry& e) { return !e.epoch.named; });
  }

 private:
  std::vector<Entry>::const_iterator LowerBound(int64_t id) const {
    return std::lower_bound(entries_.cbegin(), entries_.cend(), id, [](const Entry& e, int64_t v) { return e.id < v; });
  }
  std::vector<Entry> entries_;
};

// What weighing a draw's cells takes of the state it is drawn in, kept with the draw: where frames
// are handed on a frame late, its quads are weighed in pieces only once it is handed on, since most
// draws of a frame nobody looks at never are.
struct CellWeighing {
  std::shared_ptr<const OpacityMask> mask;  // of the texture on stage 0, as it was at the draw
  std::array<int, 4> area{};  // the pixels the draw can reach: the viewport's within the target
  uint32_t addressU = 0, addressV = 0;
  VideoVertexElement position{}, uv{}, colour{};
  bool hasColour = false;
  bool added = false;  // added by its alpha (else blended over), the texel times the vertices' colour
  // Where the draw's vertices land, their clip w and each triangle's box, and whether they could be
  // followed (else every cell counts as touched).
  bool projected = false;
  std::vector<CoverPoint> points;
  std::vector<double> ws;
  std::vector<CoverBox> boxes;
};

// What a blended draw's cells come to (see cell_coverage.h): every cell it touches may change
// (kWhole), none may (kNone), or some may not (kWithin).
enum class Cells { kWhole, kNone, kWithin };

// What the cells' rule made of a draw of vertices.
struct DrawRecord {
  // A draw of vertices: what the cells' rule decided at the draw, or left to the hand-on.
  Cells cells = Cells::kWhole;
  std::vector<PixelRect> cellRects;  // kWithin: the rectangles it goes within
  bool weighedLater = false;         // its cells and pieces are weighed when it is handed on
  bool piecesWithin = false;         // its rectangles are its quads' pieces' pixels
  bool inContent = false;            // its rectangle is where it samples a surface's content
  bool touchedKnown = false;         // what of its one target it may touch is known (Rule_TouchedBox)
  PixelRect touched{};
  std::unique_ptr<CellWeighing> weighing;  // weighedLater: what the weighing takes
};

// A draw's own parts, kept beside its call (KeptCall::draw): its part of the store (its primitives
// and layout, where its vertices and declared quads lie) and what the cells' rule made of it.
struct KeptDraw : DrawRecord, StoredDraw {};

// The epochs a kept call draws into or reads: a few held in place (a call draws into one target but
// for a rare few, and reads the textures of its stages, most often one), more only past them, in a
// list of their own made then, so that the list takes little room in the call.
class EpochList {
 public:
  EpochList() = default;
  EpochList(std::initializer_list<int64_t> epochs) {
    for (int64_t e : epochs) push_back(e);
  }
  // Moved with its call, never copied (a kept call is not).
  EpochList(EpochList&&) noexcept = default;
  EpochList& operator=(EpochList&&) noexcept = default;
  void push_back(int64_t e) {
    if (size_ == kInPlace) more_ = std::make_unique<std::vector<int64_t>>(inPlace_.begin(), inPlace_.end());
    if (size_ < kInPlace) inPlace_[size_] = e;
    else more_->push_back(e);
    ++size_;
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const int64_t* begin() const { return size_ > kInPlace ? more_->data() : inPlace_.data(); }
  const int64_t* end() const { return begin() + size_; }
  int64_t operator[](size_t i) const { return begin()[i]; }
  bool Names(int64_t e) const { return std::find(begin(), end(), e) != end(); }

 private:
  static constexpr uint32_t kInPlace = 4;
  std::array<int64_t, kInPlace> inPlace_{};
  uint32_t size_ = 0;
  std::unique_ptr<std::vector<int64_t>> more_;
};

// The call itself (its kind and arguments, StoredCall's), and what the device and its rules keep
// with it.
struct KeptCall : StoredCall {
  // What it does to pixels.
  enum class Reach : uint8_t { kAlways, kPixels, kPresent };
  Reach reach = Reach::kAlways;
  // The rules' marks.
  bool direct = false;    // the surface copy left out: handed on with the surface's place taken by the back buffer
  bool skip = false;      // left out: the back buffer's pixels it drew are drawn over unseen
  bool hideable = false;  // a list of triangles, which can be handed on within rectangles
  bool boxKnown = false;  // a draw into the back buffer: the pixels it may touch
  uint32_t calledColour = 0;  // a clear's colour as called, before a layer folded into it

  EpochList writes;  // the epochs a pixel call draws into
  EpochList reads;   // and those it reads (not its own)

  // A draw's own parts (kDrawUser, kDrawVertexBuffer), lent by the device.
  std::unique_ptr<KeptDraw> draw;

  PixelRect box{};                // boxKnown: the pixels of the back buffer it may touch
  std::vector<PixelRect> pieces;  // and the parts of the box it may touch (empty: the whole box)
  PixelRect area{};               // its one target's whole, once a later draw hides part of it
  std::vector<PixelRect> hidden;  // the parts later opaque draws hide before anything reads them
};

// The calls kept, in order, in a ring of slots that keeps its space: the calls handed on are taken off
// the front where they lie, so the calls left are never moved, and a frame's calls take the slots
// the frames before gave up, with no allocation once the ring has grown to a frame's size.
class KeptCalls {
 public:
  KeptCalls() = default;
  KeptCalls(const KeptCalls&) = delete;
  KeptCalls& operator=(const KeptCalls&) = delete;
  ~KeptCalls() {
    DropFront(size_);
    std::allocator<KeptCall>().deallocate(slots_, capacity_);
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  KeptCall& operator[](size_t i) { return slots_[(head_ + i) & (capacity_ - 1)]; }
  const KeptCall& operator[](size_t i) const { return slots_[(head_ + i) & (capacity_ - 1)]; }
  KeptCall& back() { return (*this)[size_ - 1]; }
  KeptCall& emplace_back() {
    Room();
    KeptCall* call = std::construct_at(&slots_[(head_ + size_) & (capacity_ - 1)]);
    ++size_;
    return *call;
  }
  void push_back(KeptCall&& call) {
    Room();
    std::construct_at(&slots_[(head_ + size_) & (capacity_ - 1)], std::move(call));
    ++size_;
  }
  // Takes the last `n` calls off.
  void DropBack(size_t n) {
    for (size_t i = size_ - n; i < size_; ++i) std::destroy_at(&(*this)[i]);
    size_ -= n;
  }
  // Takes the first `n` calls off.
  void DropFront(size_t n) {
    for (size_t i = 0; i < n; ++i) std::destroy_at(&(*this)[i]);
    if (capacity_) head_ = (head_ + n) & (capacity_ - 1);
    size_ -= n;
  }

 private:
  // Makes room for one more call: the ring doubles, the calls moved into it in order.
  void Room() {
    if (size_ < capacity_) return;
    const size_t grown = capacity_ ? capacity_ * 2 : 64;
    KeptCall* slots = std::allocator<KeptCall>().allocate(grown);
    for (size_t i = 0; i < size_; ++i) {
      std::construct_at(&slots[i], std::move((*this)[i]));
      std::destroy_at(&(*this)[i]);
    }
    if (slots_) std::allocator<KeptCall>().deallocate(slots_, capacity_);
    slots_ = slots, capacity_ = grown, head_ = 0;
  }
  KeptCall* slots_ = nullptr;
  size_t capacity_ = 0;  // a power of two
  size_t head_ = 0, size_ = 0;
};

// What is still done when a call's pixels are left out: a clear still clears depth and stencil.
void KeptCall_ReplayUnseen(const KeptCall& call, VideoDevice* device);
