// Base64 and digest builtins, registered within the "Lumo.." group.
#pragma once

// Registers the eight base64 and digest builtins in their fixed order.
void RegisterDigestBuiltins();
