#version 330 core
// The teleport split: red stays where it is, green and blue are read from points shifted along
// shift_direction by their own offsets (in texture units), and the image comes out opaque.
in vec2 v_vTexcoord;
uniform sampler2D qf_BaseTexture;
uniform vec2 shift_direction;
uniform float green_offset;
uniform float blue_offset;
out vec4 fragColour;
void main() {
  float red = texture(qf_BaseTexture, v_vTexcoord).r;
  float green = texture(qf_BaseTexture, v_vTexcoord + shift_direction * green_offset).g;
  float blue = texture(qf_BaseTexture, v_vTexcoord + shift_direction * blue_offset).b;
  fragColour = vec4(red, green, blue, 1.0);
}
