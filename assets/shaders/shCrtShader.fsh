#version 330 core
// Scanlines and phosphor stripes: the view port is tiled with cells of 2 x 2 pixels, numbered 0 to
// 2 across and down; the first row of every three is a scanline, darkened by scanline_strength,
// and in the other rows each column of three lights its own channel by phosphor_glow and scales
// the other two by phosphor_darkness (a negative amount darkens). horizontal_size and
// vertical_size are the port's size in pixels. Alpha is kept.
in vec2 v_vTexcoord;
uniform sampler2D qf_BaseTexture;
uniform float horizontal_size;
uniform float vertical_size;
uniform float scanline_strength;
uniform float phosphor_glow;
uniform float phosphor_darkness;
out vec4 fragColour;
void main() {
  vec4 c = texture(qf_BaseTexture, v_vTexcoord);
  vec2 p = v_vTexcoord * vec2(horizontal_size, vertical_size);
  vec2 k = mod(floor(p / 2.0), 3.0);
  if (k.y < 0.5) {
    c.rgb *= 1.0 - scanline_strength;
  } else {
    vec3 lit = vec3(equal(vec3(k.x), vec3(0.0, 1.0, 2.0)));
    c.rgb *= mix(vec3(1.0 + phosphor_darkness), vec3(1.0 + phosphor_glow), lit);
  }
  fragColour = c;
}
