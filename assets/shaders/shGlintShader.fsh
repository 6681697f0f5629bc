#version 330 core
// A sheen across what is drawn: a diagonal band 200 pixels wide (measured along x + y, with y
// growing upward from the target's bottom edge) that begins where x + y is pixel_offset, mixes
// glint_colour into the drawn colour by up to glint_alpha, strongest 100 pixels in. Alpha is kept.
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

// Hermite easing from e0 to e1, also when e0 is above e1 (GLSL's own leaves that undefined).
float Ease(float e0, float e1, float x) {
  float u = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return u * u * (3.0 - 2.0 * u);
}

void main() {
  vec2 s = (v_vClip.xy / v_vClip.w + vec2(1.0)) / 2.0 * vec2(horizontal_size, vertical_size);
  vec4 c = v_vColour * texture(qf_BaseTexture, v_vTexcoord);
  float f = floor(s.x + s.y) - pixel_offset;
  float a = glint_alpha * Ease(0.0, 100.0, f) * Ease(200.0, 100.0, f);
  c.rgb = c.rgb * (1.0 - a) + glint_colour * a;
  fragColour = c;
}
