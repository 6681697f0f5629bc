#version 330 core
// A vignette of saturation: distances from the centre are measured in units of half the width in
// both directions; inside min_radius the saturation is scaled by min_saturation_coef, beyond
// max_radius by max_saturation_coef, blending linearly between. Alpha kept.
in vec2 v_vTexcoord;
uniform sampler2D qf_BaseTexture;
uniform float horizontal_ratio;
uniform float min_radius;
uniform float max_radius;
uniform float min_saturation_coef;
uniform float max_saturation_coef;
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
  vec2 o = v_vTexcoord - vec2(0.5);
  o.y /= horizontal_ratio;
  float dist = 2.0 * length(o);
  float w = clamp((dist - min_radius) / (max_radius - min_radius), 0.0, 1.0);
  vec3 hsv = ToHsv(c.rgb);
  hsv.y *= min_saturation_coef + (max_saturation_coef - min_saturation_coef) * w;
  fragColour = vec4(FromHsv(hsv), c.a);
}
