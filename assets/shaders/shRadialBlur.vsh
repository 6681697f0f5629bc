#version 330 core
// Passes the vertex through the world-view-projection matrix with its texture coordinate.
in vec3 in_Position;
in vec4 in_Colour;
in vec2 in_TextureCoord;
uniform mat4 qf_Matrices[5];
out vec2 v_vTexcoord;
out vec4 v_vColour;
void main() {
  gl_Position = qf_Matrices[4] * vec4(in_Position, 1.0);
  v_vColour = in_Colour;
  v_vTexcoord = in_TextureCoord;
}
