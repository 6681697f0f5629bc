// The lines of a character file as its reader takes them: the header, written plain whatever the
// encoding, as it stands; every later line decoded while the file's body is encoded. The header's
// "Encoded" line tells which (SetEncoded), so a file is read as it was written whatever this run
// would write.
#pragma once
#include "game/script/value.h"

namespace game {

class CharacterFileLines {
 public:
  explicit CharacterFileLines(bool encoded) : encoded_(encoded) {}
  // The next line of the file, read to its end.
  Value Next(const Value& file);
  // A line as read from the file (without its line end), as Next gives it.
  Value Decode(const Value& raw);
  void SetEncoded(bool encoded) { encoded_ = encoded; }
  bool Encoded() const { return encoded_; }

 private:
  enum class Place { kBefore, kHeader, kBody };
  bool encoded_;
  Place place_ = Place::kBefore;
};

}  // namespace game
