// Registration of the socket and server builtins (group "Networking..").
#pragma once

// Empties the network table and adds the builtins.
void InitNetworkingFunctions();
