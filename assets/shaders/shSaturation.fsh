#version 330 core
// The image's saturation scaled by `saturation` in hue, saturation and value; above 1 the
// conversion back extrapolates, and channels below 0 are clamped when stored. Alpha is kept.
in vec2 v_vTexcoord;
uniform sampler2D qf_BaseTexture;
uniform float saturation;
out vec4 fragColour;

vec3 ToHsv(vec3 c) {
  float top = max(c.r, max(c.g, c.b));
  float d = top - min(c.r, min(c.g, c.b));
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
  return vec3(h, d / (top + 1e-10), top);
}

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
