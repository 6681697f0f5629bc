#version 330 core
// One pass of the screen blur, across (horizontal = 1) or down (any other value). Taps lie 4
// pixels apart on both sides, strength - 1 of them each way, the nearest weighted most; the
// weights are not normalised, so the blurred image comes out a little brighter. The centre fifth
// of the image stays sharp and the blur mixes in towards the edges, up to 80 per cent there.
// The vertex colour plays no part.
in vec2 v_vTexcoord;
uniform sampler2D qf_BaseTexture;
uniform float horizontal;
uniform vec2 resolution;
uniform float strength;
out vec4 fragColour;
void main() {
  vec2 tapStep = horizontal == 1.0 ? vec2(4.0 / resolution.x, 0.0) : vec2(0.0, 4.0 / resolution.y);
  vec4 blurred = vec4(0.0);
  for (int i = 1; i < 50; ++i) {
    float tap = float(i);
    if (tap >= strength) break;
    float k = strength - tap;
    float weight = sqrt(tap) / (strength * 3.25);
    blurred += weight * texture(qf_BaseTexture, v_vTexcoord + k * tapStep);
    blurred += weight * texture(qf_BaseTexture, v_vTexcoord - k * tapStep);
  }
  vec2 fromCentre = abs(v_vTexcoord - vec2(0.5));
  float edge = 2.0 * max(0.0, max(fromCentre.x, fromCentre.y) - 0.1);
  fragColour = texture(qf_BaseTexture, v_vTexcoord) * (1.0 - edge) + blurred * edge;
}
