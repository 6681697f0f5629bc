#version 330 core
// Passes the vertex through the world-view-projection matrix with its texture coordinate. The
// matrices are Direct3D's, applied to a row vector; as in the device's own drawing, row 0 of
// every target is its top and depth runs from 0 to 1.
in vec3 in_Position;
in vec4 in_Colour;
in vec2 in_TextureCoord;
uniform mat4 qf_Matrices[5];
out vec2 v_vTexcoord;
out vec4 v_vColour;
void main() {
  vec4 clip = vec4(in_Position, 1.0) * qf_Matrices[4];
  gl_Position = vec4(clip.x, -clip.y, clip.z * 2.0 - clip.w, clip.w);
  v_vColour = in_Colour;
  v_vTexcoord = in_TextureCoord;
}
