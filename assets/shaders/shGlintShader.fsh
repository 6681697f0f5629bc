#version 330 core
// The glint band: a diagonal stripe 200 pixels wide along x + y (y up from the bottom edge),
// starting at pixel_offset and peaking 100 pixels further on, where the drawn colour is mixed
// with glint_colour by glint_alpha. Alpha is unchanged; the glint alpha is not clamped.
in vec2 v_vTexcoord;
in vec4 v_vColour;
in vec4 v_vClip;
uniform sampler2D qf_BaseTexture;
uniform float horizontal_size;
uniform float vertical_size;
uniform float pixel_offset;
uniform vec3 glint_colour;
uniform float glint_alpha;
out vec4 fragColour;
// Written out: the built-in smoothstep leaves falling edges (e0 above e1) undefined.
float Ease(float e0, float e1, float x) {
  float u = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return u * u * (3.0 - 2.0 * u);
}
void main() {
  vec2 s = (v_vClip.xy / v_vClip.w + vec2(1.0)) / 2.0 * vec2(horizontal_size, vertical_size);
  vec4 outColour = v_vColour * texture(qf_BaseTexture, v_vTexcoord);
  float f = floor(s.x + s.y) - pixel_offset;
  float a = glint_alpha * Ease(0.0, 100.0, f) * Ease(200.0, 100.0, f);
  outColour.rgb = outColour.rgb * (1.0 - a) + glint_colour * a;
  fragColour = outColour;
}
