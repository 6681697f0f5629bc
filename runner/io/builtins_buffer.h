// Registration of the buffer builtins (group "Buffers..").
#pragma once

// Adds the buffer builtins to the builtin table in their fixed order; the three copies from
// vertex buffers that follow them belong to the vertex-buffer family.
void RegisterBufferBuiltins();
