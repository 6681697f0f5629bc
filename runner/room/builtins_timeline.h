// Script builtins of the timeline resources.
#pragma once

// Registers the timeline builtins in their fixed order.
void RegisterTimelineBuiltins();
