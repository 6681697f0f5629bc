// What building a station's interior needs of the game's start, for fixtures whose stations get
// their interior built: the kit table a new ship's defaults buy from, stand-ins for the factions'
// interior art (no interior mask, no decoration when none was read), each faction's visiting character, the lift offset scale, the
// developer flag off, the seat table and the interface's palette (the seated characters' gadgets are coloured from it). A fixture runs it as game code: Run(PrepareStationInteriors).
#pragma once
#include <string>

#include "game/script/script.h"

ScriptValue* PrepareStationInteriors(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                     ScriptValue** args);

// What a new life needs of the game's start besides the interiors, for fixtures whose galaxy is
// loaded or generated (each ends by starting a new life on a friendly station): the tuning and
// depth constants, the item tables and their names and sprites, the name lists the characters
// are named from, and then the interiors as above. RerunStartSteps(PrepareNewLives) once the factions exist.
ScriptValue* PrepareNewLives(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args);

// The galaxy's slot folder, whose "Characters" folder (made in the save area) holds no saved
// character yet, an empty station list when the galaxy has none, and one-name lists for the names the start reads: a new interior is then seated
// with random characters. `galaxy` is the test's galaxy controller.
void PrepareEmptyRoster(CInstance* galaxy, const std::string& saveArea);
