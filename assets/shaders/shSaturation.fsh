#version 330 core
// One saturation factor over the whole image, through hue, saturation and value; alpha kept.
in vec2 v_vTexcoord;
uniform sampler2D qf_BaseTexture;
uniform float saturation;
out vec4 fragColour;
// Hue, saturation and value with no division by zero: the largest channel decides the hue, red
// winning a tie with the others and green a tie with blue; a grey pixel has saturation and hue 0.
vec3 ToHsv(vec3 c) {
  float M = max(c.r, max(c.g, c.b));
  float m = min(c.r, min(c.g, c.b));
  float d = M - m;
  float q = 6.0 * d + 1e-10;
  float h;
  if (c.r >= c.g && c.r >= c.b) {
    h = (c.g - c.b) / q;
    if (h < 0.0) h += 1.0;
  } else if (c.g >= c.b) {
    h = 1.0 / 3.0 + (c.b - c.r) / q;
  } else {
    h = 2.0 / 3.0 + (c.r - c.g) / q;
  }
  return vec3(h, d / (M + 1e-10), M);
}
// Back again; a saturation above 1 extrapolates past the pure colour, and the target clamps.
vec3 FromHsv(vec3 hsv) {
  vec3 k = clamp(abs(fract(hsv.x + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0, 0.0, 1.0);
  return hsv.z * (1.0 + hsv.y * (k - 1.0));
}
void main() {
  vec4 c = texture(qf_BaseTexture, v_vTexcoord);
  vec3 hsv = ToHsv(c.rgb);
  hsv.y *= saturation;
  fragColour = vec4(FromHsv(hsv), c.a);
}
