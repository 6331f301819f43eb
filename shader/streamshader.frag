#version 130
// The glowing tube. Light pulses, one every "pulsLightDistance" units, run along
// the course; the net lines burn in their colour, the translucent surface shows
// two counter-turning layers of its texture. Drawn additively over the scene.

in vec2 uv;
in vec4 netColour;
in float courseLength;
in float viewDistance;

uniform float pulsLigthPos;
uniform float pulsLightDistance;
uniform float glowLumOffset;
uniform float lumFactor;
uniform float startRad;
uniform int wireFrameNet;
uniform int depthMask;
uniform sampler2D texture_color;

out vec4 fragColor;

const float TWO_PI = 6.2831853;
// Far away the net lines of a tube crowd into a few pixels and the surface folds into
// many layers: both fade with distance, so the far end of a tube stays a tube instead
// of a white blob.
const float NET_FADE = 45.0;      // units at which a net line is at half strength
const float SURFACE_FADE = 90.0;
const float SURFACE_GAIN = 0.55;  // the surface is a translucent film, not a lamp

float fade(float distance, float halfway) {
  float d = distance / halfway;
  return 1.0 / (1.0 + d * d);
}

float pulseAt(float along) {
  float spacing = max(pulsLightDistance, 1.0);
  float d = mod(along - pulsLigthPos, spacing);
  d = min(d, spacing - d);
  return exp(-d * d / 18.0);
}

void main() {
  // The depth pass only lays down depth for the motion blur; it adds no light.
  if (depthMask == 1) {
    fragColor = vec4(0.0);
    return;
  }
  float pulse = pulseAt(courseLength);

  if (wireFrameNet == 1) {
    float gain = lumFactor * (0.6 + 2.4 * pulse) * (1.0 + 1.5 * glowLumOffset) * fade(viewDistance, NET_FADE);
    fragColor = vec4(netColour.rgb * gain, netColour.a);
    return;
  }

  // The texture repeats eight times around the tube; whole-tile shifts per turn keep it seamless.
  float turn = startRad / TWO_PI;
  vec4 near = texture(texture_color, vec2(uv.x, uv.y + 2.0 * turn));
  vec4 far = texture(texture_color, vec2(uv.x, 2.0 * uv.y - 3.0 * turn));
  vec3 pattern = near.rgb * 0.65 + far.rgb * 0.35;
  float gain = lumFactor * (0.3 + 1.1 * pulse) * (1.0 - 0.8 * glowLumOffset) * SURFACE_GAIN
             * fade(viewDistance, SURFACE_FADE);
  fragColor = vec4(pattern * gain, 1.0);
}
