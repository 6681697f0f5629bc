/*
 * Sets a bullet test up and reads its outcome. Thing and Bullet put a target and a shot aboard by
 * writing the instance fields directly, Step runs the shot's events for a frame, and DamageSignal,
 * BloodSplatters and LinesOn then tell what it did. The last two depend on earlier calls:
 * splatters are counted against the latest mark, and log lines are kept for a channel once
 * LogChannel has named it, so both come before the step.
 */
#include "bullet_fixture.h"

#include <cmath>

#include "game/generated/builtin_variables.h"
#include "game/guards/guards.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

BulletTest::BulletTest() {
  Run(qsl_Script_DebugLogInitialise, {}, Make(oDebug));
  Global(gv::PersonalBulletDepth) = -10;
  Global(gv::Player) = oNoone;
  MarkSplatters();
}

BulletTest::~BulletTest() = default;

void BulletTest::MarkSplatters() {
  splattersBefore_.clear();
  for (CInstance* s : LiveInstancesOf(oBloodSplatter)) splattersBefore_.insert(s->id);
}

int BulletTest::BloodSplatters() const {
  int made = 0;
  // Scorches are instances of the same object, told apart by their sprite alone.
  for (CInstance* s : LiveInstancesOf(oBloodSplatter))
    if (!splattersBefore_.count(s->id) && On(s->id, bv::sprite_index).Real() != sTeleporterScorch) made += 1;
  return made;
}

void BulletTest::Shield(CInstance* thing) {
  // A kit that is already an array keeps its other entries; otherwise slots 0 to 13 are zeroed
  // first.
  if (!Value(On(thing->id, iv::Kit)).IsArray())
    for (int k = 0; k < 14; ++k) On(thing->id, iv::Kit)[k] = 0;
  On(thing->id, iv::Kit)[kKitShield] = 1;
}

Value BulletTest::Bullet(const Value& firer, double fore, double starboard, double angle, double speed,
                         const Value& mask) {
  // Fore is added to x and starboard to y with no rotation, which holds while the ship lies at
  // angle 0.
  CInstance* b = Create(oBullet, Real(ship_, bv::x) + fore, Real(ship_, bv::y) + starboard);
  const Value id = b->id;
  On(id, iv::MyImageAngle) = angle;
  On(id, iv::BulletDamageMask) = mask;
  On(id, iv::NormalBulletSpeed) = speed;
  On(id, iv::Firer) = firer;
  On(id, iv::Parent) = ship_->id;
  On(id, iv::Fore) = fore;
  On(id, iv::Starboard) = starboard;
  // Parent is written before this call, which is given nothing but the bullet's id.
  Run(qsl_Script_AddToParentsContents, {id});
  Run(qsl_Script_SetImageAngle, {}, b);
  On(id, iv::ForeSpeed) = speed * std::cos(angle * M_PI / 180);
  // Angles run anticlockwise while starboard grows downwards, hence the minus: 3000 at 30 degrees
  // gives about 2598 fore and -1500 starboard.
  On(id, iv::StarboardSpeed) = -speed * std::sin(angle * M_PI / 180);
  return id;
}

Value BulletTest::Bullet(const Value& firer, double fore, double starboard, double angle, double speed) {
  return Bullet(firer, fore, starboard, angle, speed, Mask({0}));
}

void BulletTest::Step(const Value& bullet) {
  CInstance* b = InstanceTable_Lookup(static_cast<int32_t>(bullet.Int()));
  RunEvent(b, 3, 1);
  RunEvent(b, 3, 0);
  // The step may have destroyed the bullet, and then it must not be moved.
  if (Stands(bullet)) RunEvent(b, 3, 2);
}

CInstance* BulletTest::Thing(int32_t object, double fore, double starboard, const char* state) {
  CInstance* thing = Person(object, fore, starboard, state);
  On(thing->id, iv::Name) = object == oPlayer ? "Ada" : "Guard";
  // Starts at 0 so that a later reading of 1 comes from the shot.
  On(thing->id, iv::DamageSignal) = 0;
  On(thing->id, iv::Hacked) = 0;
  On(thing->id, iv::SwappedTimer) = 0;
  On(thing->id, iv::BloodSplatter) = oNoone;
  On(thing->id, iv::Kit)[10] = 0;
  return thing;
}

bool BulletTest::Stands(const Value& id) {
  if (!id.IsNumber()) return false;
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
  // A destroyed instance can still be found in the table while it is marked, so both tests are
  // needed.
  return in && !in->marked;
}

Value BulletTest::Mask(std::initializer_list<int> flags) {
  Value mask = 0;
  for (int f : flags) mask = Run(qsl_Script_SetDamageFlag, {mask, f, 1});
  return mask;
}

double BulletTest::DamageSignal(CInstance* thing) const { return On(thing->id, iv::DamageSignal).Real(); }

void BulletTest::Aside(CInstance* thing) {
  On(thing->id, iv::Fore) = 650;
  On(thing->id, iv::Starboard) = 64;
  // The room position is moved along with the ship-frame one, to keep the two in agreement.
  On(thing->id, bv::x) = Real(ship_, bv::x) + 650;
  On(thing->id, bv::y) = Real(ship_, bv::y) + 64;
}

void BulletTest::LogChannel(const char* channel) {
  Global(gv::LogToDisk) = true;
  // The set is remade before the channel is added, so no earlier channel stays listed.
  RemakeStartSet(gv::LogWhiteList);
  Global(gv::LogLineCount) = 0;
  Global(gv::LogLineIndex) = 0;
  Global(gv::LogLineMaxCount) = 1000;
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), channel});
}

std::vector<std::string> BulletTest::LinesOn(const std::string& start) const {
  std::vector<std::string> lines;
  for (int64_t i = 0; i < Value(Global(gv::LogLineCount)).Int(); ++i) {
    std::string line = Value(Global(gv::LogLines)[static_cast<double>(i)]).Text();
    // Cuts through the first "] ", so "[ShotPrecision] DistanceToTravel 30 " leaves
    // "DistanceToTravel 30 " with its trailing space.
    line = line.substr(line.find("] ") + 2);
    if (line.rfind(start, 0) == 0) lines.push_back(line);
  }
  return lines;
}
