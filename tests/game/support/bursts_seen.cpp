/*
 * Recognises particle bursts by reconstruction, configuring a reference burst with one effect
 * number after another until its particle types match. BurstWatch remembers the ids alive at its
 * mark and reports the bursts outside that set. BurstCreation swaps two builtins so that a script
 * creating a burst also gets its create event run. The scans, the references and the replaced
 * builtins go through GameHost::Current(), so a test host has to be in place.
 */
#include "bursts_seen.h"

#include <tuple>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "object/instance_id_map.h"
#include "value/value_convert.h"
#include "particle/particle.h"
#include "support/game_host.h"

using namespace game;

namespace {

// Ids are handed out in rising order from here, so a scan by id is also a scan by age.
constexpr int32_t kFirstId = 100001;

bool SameType(const CParticleType* a, const CParticleType* b) {
  // Two missing types count as equal; one missing type against a present one does not.
  if (a == nullptr || b == nullptr) return a == b;
  // A step or death type is another type of the same burst: only its number is compared.
  auto settings = [](const CParticleType& t) {
    return std::make_tuple(t.sprite, t.animate, t.stretch, t.randomFrame, t.shape, t.sizeMin, t.sizeMax,
                           t.sizeIncrement, t.sizeWiggle, t.xscale, t.yscale, t.lifeMin, t.lifeMax, t.deathNumber,
                           t.stepNumber, t.speedMin, t.speedMax, t.speedIncrement, t.speedWiggle, t.directionMin,
                           t.directionMax, t.directionIncrement, t.directionWiggle, t.gravityAmount,
                           t.gravityDirection, t.orientationMin, t.orientationMax, t.orientationIncrement,
                           t.orientationWiggle, t.orientationRelative, t.colourMode, t.additive);
  };
  if (settings(*a) != settings(*b)) return false;
  for (int i = 0; i < 6; ++i)
    if (a->colours[i] != b->colours[i]) return false;
  for (int i = 0; i < 3; ++i)
    if (a->alpha[i] != b->alpha[i]) return false;
  return true;
}

Value Run(ScriptFunction f, std::initializer_list<Value> args, CInstance* self) {
  std::vector<ScriptValue> raw;
  for (const Value& a : args) {
    ScriptValue v;
    ScriptValue_CopyFresh(&v, a.Raw());
    raw.push_back(v);
  }
  ScriptValue result = GameHost::Current()->Run(f, self, raw);
  return Value::Adopt(&result);
}

// True only while a burst's create event runs, so the replaced event_inherited knows that the
// parent to run is that of a burst. At other times it just answers 0.
bool g_InBurstCreate = false;

// The arguments arrive as x, y, object. Objects other than the burst are made without running a
// create event here.
void BurstInstanceCreate(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  CInstance* made = GameHost::Current()->Create(static_cast<int32_t>(ScriptValue_ToReal(&args[2])),
                                                static_cast<float>(ScriptValue_ToReal(&args[0])),
                                                static_cast<float>(ScriptValue_ToReal(&args[1])));
  if (made->object_index == oParticleBurst) {
    g_InBurstCreate = true;
    Run(qsl_Object_oParticleBurst_Create_0, {}, made);
    g_InBurstCreate = false;
  }
  ScriptValue_SetReal(r, made->id);
}

void BurstEventInherited(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
  if (g_InBurstCreate && self != nullptr) Run(qsl_Object_oNotShips_Create_0, {}, self);
  ScriptValue_SetReal(r, 0);
}

void* SwapBurstBuiltin(const char* name, BuiltinFunction body) {
  // The body is read before the replacement, since afterwards the entry would give the new one and
  // nothing would be left to restore.
  void* saved = reinterpret_cast<void*>(BuiltinTable_Entry(BuiltinTable_Find(name))->body);
  BuiltinTable_ReplaceBody(name, body);
  return saved;
}

}  // namespace

BurstCreation::BurstCreation() {
  savedCreate_ = SwapBurstBuiltin("instance_create", BurstInstanceCreate);
  savedInherited_ = SwapBurstBuiltin("event_inherited", BurstEventInherited);
}

BurstCreation::~BurstCreation() {
  // What goes back is whatever was found at construction, so overlapping objects of this type have
  // to end in reverse order of their creation.
  BuiltinTable_ReplaceBody("instance_create", reinterpret_cast<BuiltinFunction>(savedCreate_));
  BuiltinTable_ReplaceBody("event_inherited", reinterpret_cast<BuiltinFunction>(savedInherited_));
}

std::vector<CInstance*> LiveInstancesOf(int32_t objectIndex) {
  std::vector<CInstance*> found;
  const int32_t last = GameHost::Current()->LastId();
  for (int32_t id = kFirstId; id <= last; ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    // A marked instance has been destroyed by a script but not yet removed, so the table still
    // finds it.
    if (in && !in->marked && in->object_index == objectIndex) found.push_back(in);
  }
  return found;
}

int EffectOfBurst(CInstance* burst) {
  const Value types = On(burst->id, iv::ParticleTypes);
  const int count = static_cast<int>(On(burst->id, iv::ParticleTypeCount).Real());
  for (int effect = 1; effect <= 23; ++effect) {
    CInstance* reference = GameHost::Current()->Create(oParticleBurst, burst->x, burst->y);
    Run(qsl_Object_oParticleBurst_Create_0, {}, reference);
    // A burst that is its own parent needs a reference that is its own parent too: burst 100007
    // with parent 100007 gives reference 100008 with parent 100008. Any other parent is copied as
    // it is.
    On(reference->id, iv::Parent) = On(burst->id, iv::Parent).Real() == burst->id ? Value(reference->id)
                                                                                   : On(burst->id, iv::Parent);
    On(reference->id, iv::MyImageAngle) = On(burst->id, iv::MyImageAngle);
    Run(qsl_Script_ConfigureParticleBurst, {effect, reference->id}, reference);
    // Comparing the counts first also keeps the loop below within both lists.
    bool same = On(reference->id, iv::ParticleTypeCount).Real() == count;
    const Value made = On(reference->id, iv::ParticleTypes);
    for (int i = 0; same && i < count; ++i)
      same = SameType(ParticleType_Get(static_cast<int32_t>(types[i].Real())),
                      ParticleType_Get(static_cast<int32_t>(made[i].Real())));
    // The reference is taken down on a match as well as on a miss, so none outlives its round to
    // be taken for a burst of the game by a later scan.
    Run(qsl_Object_oParticleBurst_Destroy_0, {}, reference);
    GameHost::Current()->Destroy(reference);
    if (same) return effect;
  }
  return 0;
}

void BurstWatch::Mark() {
  before_.clear();
  for (CInstance* b : LiveInstancesOf(oParticleBurst)) before_.insert(b->id);
}

std::vector<SeenBurst> BurstWatch::Made() const {
  std::vector<SeenBurst> seen;
  // The list is complete before the loop starts, so the reference bursts that EffectOfBurst
  // creates and destroys on the way never enter it.
  for (CInstance* b : LiveInstancesOf(oParticleBurst)) {
    if (before_.count(b->id)) continue;
    seen.push_back({b, EffectOfBurst(b), On(b->id, iv::Parent).Real(), On(b->id, iv::Fore).Real(),
                    On(b->id, iv::Starboard).Real(), On(b->id, iv::MyImageAngle).Real(),
                    On(b->id, iv::FollowObject).Real()});
  }
  return seen;
}

std::vector<int> BurstWatch::Effects() const {
  std::vector<int> effects;
  for (const SeenBurst& s : Made()) effects.push_back(s.effect);
  return effects;
}
