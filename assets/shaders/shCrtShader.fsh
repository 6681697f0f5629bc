#version 330 core
// Scanlines and phosphor stripes: the view port is tiled with cells of 2 by 2 pixels, every third
// row of cells is a scanline darkened by scanline_strength, and the other cells boost one channel
// by the glow and scale the other two by the darkness, red, green and blue by column in turn.
// Alpha is left as it is; channels above 1 are clamped only by the target.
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
    float glow = 1.0 + phosphor_glow, dark = 1.0 + phosphor_darkness;
    if (k.x < 0.5) c.rgb *= vec3(glow, dark, dark);
    else if (k.x < 1.5) c.rgb *= vec3(dark, glow, dark);
    else c.rgb *= vec3(dark, dark, glow);
  }
  fragColour = c;
}
