// Script builtins that deactivate and activate instances by target or by a rectangle of the
// room. They flip each instance's flag at once; the room lists follow at the next list update.
#pragma once

void RegisterActivationBuiltins();
