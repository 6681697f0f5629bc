#version 330 core
// A zoom blur: 30 samples along the line from the pixel towards the screen's centre, spread over
// radial_blur_offset pixels (never past the centre; 0: no blur), averaged and scaled by
// radial_brightness. resolution is the image's size in pixels. The vertex colour plays no part.
in vec2 v_vTexcoord;
uniform sampler2D qf_BaseTexture;
uniform vec2 resolution;
uniform float radial_blur_offset;
uniform float radial_brightness;
out vec4 fragColour;
void main() {
  vec2 towardsCentre = (vec2(0.5) - v_vTexcoord) * resolution;  // in pixels
  float distanceToCentre = length(towardsCentre);
  float spread = clamp(radial_blur_offset, 0.0, distanceToCentre);
  vec2 sampleStep = vec2(0.0);
  if (distanceToCentre > 0.0) sampleStep = towardsCentre / distanceToCentre * spread / 29.0 / resolution;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 30; ++i) sum += texture(qf_BaseTexture, v_vTexcoord + float(i) * sampleStep);
  fragColour = sum / 30.0 * radial_brightness;
}
