#version 130
// Eye adaptation: the adapted luminance follows this frame's average scene
// luminance exponentially, faster towards the light than towards the dark,
// so a bright sun dazzles briefly and a dark hall takes a moment to open up.

uniform float frameTime;
uniform sampler2D lastAdaptedLumTexture;
uniform sampler2D curLumTexture;

out vec4 fragColor;

const vec3 LUMA = vec3(0.2126, 0.7152, 0.0722);
const float TO_BRIGHT = 2.5;  // per second
const float TO_DARK = 0.8;

void main() {
  float current = max(dot(texture(curLumTexture, vec2(0.5)).rgb, LUMA), 0.0);
  float last = texture(lastAdaptedLumTexture, vec2(0.5)).r;
  if (isnan(current) || isinf(current)) current = 0.0;
  // The buffers of a new race start cleared to 0, meaning no history yet: take the
  // scene as it is, so the first frames are neither dark nor blown out.
  if (isnan(last) || isinf(last) || last <= 0.0) last = current;
  float rate = current > last ? TO_BRIGHT : TO_DARK;
  float adapted = last + (current - last) * (1.0 - exp(-max(frameTime, 0.0) * rate));
  fragColor = vec4(adapted, adapted, adapted, 1.0);
}
