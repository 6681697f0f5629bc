/*
 * Keeps instance boxes in an R-tree and tracks which instances need attention. Insert descends to
 * the leaf that grows least and passes splits upward; Remove takes out underfilled nodes and
 * inserts their branches again at the same level. Around the tree, MarkDirty puts an instance on
 * the dirty and moved lists, CollisionTree_RefreshDirty recomputes boxes, and Update files the new
 * box in place of the old one. The lists are intrusive rings through the instance's own links, so
 * an instance must be unlinked before it goes away, which RemoveInstance does.
 */
#include "room/collision_tree.h"

#include <algorithm>
#include <memory>

#include "gamedata/game_options.h"
#include "object/instance.h"
#include "object/instance_depth_list.h"
#include "object/instance_services.h"

namespace {

float Area(const TreeRect& r) {
  // The sides are subtracted as doubles, since the difference of two extreme 32-bit coordinates
  // would overflow. A box with equal edges has area 0.
  return static_cast<float>(static_cast<double>(r.maxX) - r.minX) *
         static_cast<float>(static_cast<double>(r.maxY) - r.minY);
}

TreeRect Combine(const TreeRect& a, const TreeRect& b) {
  return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

bool Overlap(const TreeRect& a, const TreeRect& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

}  // namespace

CollisionRTree::CollisionRTree() {
  root_ = NewNode();
  root_->level = 0;
}

CollisionRTree::Node* CollisionRTree::NewNode() {
  Node* n;
  if (!free_.empty()) {
    n = free_.back();
    free_.pop_back();
  } else {
    // A deque keeps its elements in place when it grows at the end, so Node pointers held
    // elsewhere stay valid.
    pool_.emplace_back();
    n = &pool_.back();
  }
  n->count = 0;
  n->level = -1;
  return n;
}

void CollisionRTree::FreeNode(Node* node) { free_.push_back(node); }

TreeRect CollisionRTree::NodeCover(const Node* node) {
  // Reads the first branch unconditionally: the node must not be empty. Cover checks this for the
  // root.
  TreeRect r = node->branch[0].rect;
  for (int i = 1; i < node->count; ++i) r = Combine(r, node->branch[i].rect);
  return r;
}

TreeRect CollisionRTree::Cover() const { return root_->count ? NodeCover(root_) : TreeRect{0, 0, 0, 0}; }

void CollisionRTree::Insert(const TreeRect& rect, CInstance* instance) {
  InsertAt({rect, nullptr, instance}, 0);
  // Counted here and not in InsertAt, which Remove also uses to put back entries that are already
  // counted.
  ++count_;
}

// Level names the nodes that receive the branch: 0 for an instance, higher for a subtree saved
// from a dissolved node. When the root splits, a new root takes both halves, so all leaves stay
// equally deep.
void CollisionRTree::InsertAt(const Branch& b, int level) {
  Node* split = nullptr;
  if (!InsertRec(b, root_, &split, level)) return;
  Node* top = NewNode();
  top->level = root_->level + 1;
  top->branch[0] = {NodeCover(root_), root_, nullptr};
  top->branch[1] = {NodeCover(split), split, nullptr};
  top->count = 2;
  root_ = top;
}

// True means that the node was split and *split holds its new sibling, which the caller must
// attach.
bool CollisionRTree::InsertRec(const Branch& b, Node* node, Node** split, int level) {
  if (node->level == level) return AddBranch(b, node, split);
  // The branch that grows least, ties to the smaller one.
  int best = 0;
  float bestGrowth = 0, bestArea = 0;
  for (int i = 0; i < node->count; ++i) {
    const float area = Area(node->branch[i].rect);
    // Growth is the area added by taking the box in: 10 by 10 stretched to 12 by 10 grows by 20.
    const float growth = Area(Combine(b.rect, node->branch[i].rect)) - area;
    if (i == 0 || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
      best = i;
      bestGrowth = growth;
      bestArea = area;
    }
  }
  Node* childSplit = nullptr;
  if (!InsertRec(b, node->branch[best].child, &childSplit, level)) {
    node->branch[best].rect = Combine(b.rect, node->branch[best].rect);
    return false;
  }
  // The split moved some of the child's branches to the sibling, so its cover is computed afresh;
  // merely extending the old one would leave it too large.
  node->branch[best].rect = NodeCover(node->branch[best].child);
  return AddBranch({NodeCover(childSplit), childSplit, nullptr}, node, split);
}

bool CollisionRTree::AddBranch(const Branch& b, Node* node, Node** split) {
  if (node->count < kMax) {
    node->branch[node->count++] = b;
    return false;
  }
  SplitNode(node, b, split);
  return true;
}

void CollisionRTree::SplitNode(Node* node, const Branch& extra, Node** split) {
  constexpr int kAll = kMax + 1;
  Branch all[kAll];
  std::copy(node->branch, node->branch + kMax, all);
  all[kMax] = extra;
  // Seeds: the pair whose cover wastes the most area.
  int s0 = 0, s1 = 1;
  // Waste can be negative, as two identical 10 by 10 boxes give 100 - 200 = -100, so the start
  // value lies far below zero.
  float worst = -1e30f;
  for (int i = 0; i < kAll; ++i)
    for (int j = i + 1; j < kAll; ++j) {
      const float waste = Area(Combine(all[i].rect, all[j].rect)) - Area(all[i].rect) - Area(all[j].rect);
      if (waste > worst) {
        worst = waste;
        s0 = i;
        s1 = j;
      }
    }
  int group[kAll];
  std::fill(group, group + kAll, -1);
  group[s0] = 0;
  group[s1] = 1;
  TreeRect cover[2] = {all[s0].rect, all[s1].rect};
  int size[2] = {1, 1};
  int left = kAll - 2;
  while (left > 0) {
    // A group that needs all the remaining branches to reach kMin gets them. With sizes 5 and 1
    // and one branch left, 1 + 1 equals 2, so group 1 takes it.
    int forced = size[0] + left == kMin ? 0 : size[1] + left == kMin ? 1 : -1;
    if (forced >= 0) {
      for (int i = 0; i < kAll; ++i)
        if (group[i] < 0) {
          group[i] = forced;
          cover[forced] = Combine(cover[forced], all[i].rect);
          ++size[forced];
        }
      break;
    }
    int pick = -1, pickGroup = 0;
    float bestDiff = -1;
    for (int i = 0; i < kAll; ++i) {
      if (group[i] >= 0) continue;
      const float g0 = Area(Combine(cover[0], all[i].rect)) - Area(cover[0]);
      const float g1 = Area(Combine(cover[1], all[i].rect)) - Area(cover[1]);
      // The branch with the strongest preference goes first. Equal growth is decided by the
      // smaller cover, then for group 0.
      const float diff = g0 > g1 ? g0 - g1 : g1 - g0;
      if (diff > bestDiff) {
        bestDiff = diff;
        pick = i;
        pickGroup = g0 < g1 ? 0 : g1 < g0 ? 1 : Area(cover[0]) <= Area(cover[1]) ? 0 : 1;
      }
    }
    group[pick] = pickGroup;
    cover[pickGroup] = Combine(cover[pickGroup], all[pick].rect);
    ++size[pickGroup];
    --left;
  }
  Node* other = NewNode();
  other->level = node->level;
  // The node is refilled with group 0, so the parent's pointer to it stays valid; all[] still
  // holds the branches being overwritten.
  node->count = 0;
  for (int i = 0; i < kAll; ++i) {
    Node* into = group[i] == 0 ? node : other;
    into->branch[into->count++] = all[i];
  }
  *split = other;
}

bool CollisionRTree::Remove(const TreeRect& rect, CInstance* instance) {
  std::vector<Node*> orphans;
  if (!RemoveRec(rect, instance, root_, &orphans)) return false;
  --count_;
  for (Node* orphan : orphans) {
    for (int i = 0; i < orphan->count; ++i) InsertAt(orphan->branch[i], orphan->level);
    // Released only after its branches are inserted again: a split on the way calls NewNode, which
    // could otherwise hand out this node and overwrite it.
    FreeNode(orphan);
  }
  // Shrinking waits until the orphans are back, because their levels must still exist below or at
  // the root.
  while (root_->count == 1 && root_->level > 0) {
    Node* child = root_->branch[0].child;
    FreeNode(root_);
    root_ = child;
  }
  return true;
}

// The rectangle only steers the descent; a leaf matches by instance pointer. Passing the whole
// Cover therefore searches the entire tree.
bool CollisionRTree::RemoveRec(const TreeRect& rect, CInstance* instance, Node* node, std::vector<Node*>* orphans) {
  if (node->level == 0) {
    for (int i = 0; i < node->count; ++i)
      if (node->branch[i].instance == instance) {
        node->branch[i] = node->branch[--node->count];
        return true;
      }
    return false;
  }
  for (int i = 0; i < node->count; ++i) {
    if (!Overlap(rect, node->branch[i].rect)) continue;
    Node* child = node->branch[i].child;
    if (!RemoveRec(rect, instance, child, orphans)) continue;
    if (child->count >= kMin) {
      node->branch[i].rect = NodeCover(child);
    } else {
      orphans->push_back(child);
      // The last branch fills the gap, so branch order is not kept. The underfilled child leaves
      // the tree here and Remove redistributes its contents.
      node->branch[i] = node->branch[--node->count];
    }
    return true;
  }
  return false;
}

// ---- Maintenance of the runner-wide tree ----

namespace {

enum { kMovedLink = 0, kDirtyLink = 1, kTreeMark = 2 };

std::unique_ptr<CollisionRTree> g_Tree;
// An empty ring points to itself, and a link's owner is null while it is on no list.
InstanceLink g_Moved = {&g_Moved, &g_Moved, nullptr, nullptr};
InstanceLink g_Dirty = {&g_Dirty, &g_Dirty, nullptr, nullptr};
// The owner of an instance's third link while the instance is filed in the tree.
InstanceLink g_InTree = {&g_InTree, &g_InTree, nullptr, nullptr};
bool g_Override = false, g_OverrideValue = false;

void Unlink(InstanceLink* link) {
  if (!link->owner) return;
  link->previous->next = link->next;
  link->next->previous = link->previous;
  link->next = link->previous = link;
  link->owner = nullptr;
}

void LinkAtHead(InstanceLink* head, InstanceLink* link) {
  // Leaving the current place first means that marking twice moves the link to the head instead of
  // adding it twice.
  Unlink(link);
  link->next = head->next;
  link->previous = head;
  head->next->previous = link;
  head->next = link;
  link->owner = head;
}

CollisionRTree* Tree() {
  if (!g_Tree) g_Tree = std::make_unique<CollisionRTree>();
  return g_Tree.get();
}

void File(CInstance* in, const TreeRect& old) {
  CollisionRTree* tree = Tree();
  InstanceLink* mark = &in->tree_links[kTreeMark];
  if (mark->owner) {
    // The old box may not be the one the instance was filed under; the second try with the full
    // cover then finds it by pointer, so no duplicate entry remains.
    if (!tree->Remove(old, in)) tree->Remove(tree->Cover(), in);
  }
  tree->Insert(CollisionTree_RectOf(in), in);
  // Only the owner is set; this link is not threaded into a ring, and RemoveInstance clears it by
  // nulling the owner.
  mark->owner = &g_InTree;
}

void MarkDirty(CInstance* in) {
  if (!CollisionTree_Enabled()) return;
  LinkAtHead(&g_Dirty, &in->tree_links[kDirtyLink]);
  CollisionTree_MarkMoved(in);
}

// The four edges are the box before the change, possibly with swapped sides; the new box is read
// from the instance.
void Update(CInstance* in, int32_t l, int32_t t, int32_t r, int32_t b) {
  if (!CollisionTree_Enabled() || !in->IsLive()) return;
  File(in, {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
}

void RemoveInstance(CInstance* in) {
  Unlink(&in->tree_links[kMovedLink]);
  Unlink(&in->tree_links[kDirtyLink]);
  InstanceLink* mark = &in->tree_links[kTreeMark];
  if (!mark->owner || !g_Tree) return;
  if (!g_Tree->Remove(CollisionTree_RectOf(in), in)) g_Tree->Remove(g_Tree->Cover(), in);
  mark->owner = nullptr;
}

}  // namespace

CollisionRTree* CollisionTree_Get() { return g_Tree.get(); }

bool CollisionTree_Enabled() { return g_Override ? g_OverrideValue : g_Options.collisionTree; }

void CollisionTree_SetEnabled(bool on) {
  g_Override = true;
  g_OverrideValue = on;
}

void CollisionTree_InstallServices() {
  InstanceServices s{};
  s.markCollisionDirty = MarkDirty;
  s.collisionTreeUpdate = Update;
  s.collisionTreeRemove = RemoveInstance;
  InstanceServices_Install(&s);
}

TreeRect CollisionTree_RectOf(const CInstance* in) {
  return {std::min(in->bbox_left, in->bbox_right), std::min(in->bbox_top, in->bbox_bottom),
          std::max(in->bbox_left, in->bbox_right), std::max(in->bbox_top, in->bbox_bottom)};
}

void CollisionTree_RefreshDirty() {
  while (g_Dirty.next != &g_Dirty) {
    InstanceLink* link = g_Dirty.next;
    CInstance* in = link->instance;
    // Unlinked before the recompute, so the list gets shorter even when the instance is no longer
    // live.
    Unlink(link);
    if (in->IsLive()) Compute_BoundingBox(in, true);
  }
}

void CollisionTree_MarkMoved(CInstance* in) {
  if (CollisionTree_Enabled()) LinkAtHead(&g_Moved, &in->tree_links[kMovedLink]);
}

void CollisionTree_TakeMoved(std::vector<CInstance*>* out) {
  while (g_Moved.next != &g_Moved) {
    InstanceLink* link = g_Moved.next;
    out->push_back(link->instance);
    Unlink(link);
  }
}

void CollisionTree_Build() {
  g_Tree = std::make_unique<CollisionRTree>();
  for (CInstance* in = g_RoomInstances ? g_RoomInstances->first : nullptr; in; in = in->depth_next) {
    if (!in->IsLive()) continue;
    // The mark belongs to the tree just replaced. Left set, it would make File look for an entry
    // that the new tree does not hold.
    in->tree_links[kTreeMark].owner = nullptr;
    if (in->bbox_dirty) {
      // Not inserted here: recomputing the box files the instance through Update.
      Compute_BoundingBox(in, true);
    } else {
      g_Tree->Insert(CollisionTree_RectOf(in), in);
      in->tree_links[kTreeMark].owner = &g_InTree;
    }
  }
}

void CollisionTree_Reset() {
  while (g_Moved.next != &g_Moved) Unlink(g_Moved.next);
  while (g_Dirty.next != &g_Dirty) Unlink(g_Dirty.next);
  g_Tree.reset();
  // Also drops a choice made by CollisionTree_SetEnabled, so the game's option decides again.
  g_Override = false;
}
