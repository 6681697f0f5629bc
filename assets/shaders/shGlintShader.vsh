#version 330 core
// Passes the vertex on with its colour and texture coordinate, and hands the fragment stage the
// clip-space position in Direct3D's sense (y up), from which it finds the pixel on the target.
in vec3 in_Position;
in vec4 in_Colour;
in vec2 in_TextureCoord;
uniform mat4 qf_Matrices[5];
out vec2 v_vTexcoord;
out vec4 v_vColour;
out vec4 v_vClip;
void main() {
  vec4 clip = vec4(in_Position, 1.0) * qf_Matrices[4];
  gl_Position = vec4(clip.x, -clip.y, clip.z * 2.0 - clip.w, clip.w);
  v_vClip = clip;
  v_vColour = in_Colour;
  v_vTexcoord = in_TextureCoord;
}
