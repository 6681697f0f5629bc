// The action builtins: small ready-made actions on self or the game, most of them honouring
// the relative switch (argument_relative).
#pragma once

void RegisterActionBuiltins();
