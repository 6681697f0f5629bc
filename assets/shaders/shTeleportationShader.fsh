#version 330 core
// The teleport split: green is read from one side of each pixel and blue from the other along
// the shift direction, red stays; the result is opaque.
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
