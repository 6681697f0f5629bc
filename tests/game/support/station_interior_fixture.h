// What building a station's interior needs of the game's start, for fixtures whose stations get
// their interior built: the kit table a new ship's defaults buy from, stand-ins for the factions'
// interior art (no interior mask), each faction's visiting character, the lift offset scale and the
// seat table. A fixture runs it as game code: Run(PrepareStationInteriors).
#pragma once
#include "game/script/script.h"

ScriptValue* PrepareStationInteriors(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                     ScriptValue** args);
