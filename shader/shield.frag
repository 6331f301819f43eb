#version 130
// The shield: a faint energy shell, brighter at its silhouette, that flares up
// around each recent wall contact by its intensity, with a ripple running out
// from it as it fades, and glints where suns catch it face on (at grazing angles
// a highlight would smear into a ring). Drawn additively; a collapse drives
// "emit" up to flood the whole shell.
// Built a second time with PLAIN_SHELL defined for a shell without a normal map of its
// own and with a whole-number hardness up to 127 ("glintPower"): the neutral normal
// comes from the vertex shader, and the glint's power is taken by repeated squaring, a
// few multiplications instead of a logarithm and an exponential per sun.

in vec3 shellPosition;
in vec3 worldPosition;
in vec3 worldNormal;
in vec3 worldTangent;
in vec3 eyePosition;
in vec2 uv;

uniform vec3 lightPosition[5];
uniform vec4 diffuseColor;
uniform vec4 specColor;
uniform float ref;
uniform float spec;
uniform float hard;
uniform float alpha;
uniform float emit;
uniform sampler2D texture_color;
uniform sampler2D texture_normal;
uniform vec3 collisionPoints[30];
uniform float collisionIntense[30];
uniform int depthMask;
// The oldest live hit, found once a frame on the CPU (30: none is live).
uniform int firstHit;
#ifdef PLAIN_SHELL
flat in vec3 cellTexel;
uniform int glintPower;
#endif

out vec4 fragColor;
out vec4 mbControll;

const vec3 HIT_COLOUR = vec3(0.55, 0.9, 1.0);
// Spot size and ripple, as angles on the shell seen from the ship's centre.
const float SPOT_SPREAD = 0.035;  // in 1 - cos(angle): about 15 degrees to 1/e
const float RIPPLE_START = 0.25;  // radians
const float RIPPLE_TRAVEL = 0.9;  // radians over the life of a hit
const float RIPPLE_WIDTH = 0.09;

// How strongly one hit lights this point of the shell. The contact points lie on
// the ship's collision sphere rather than on the shell, so they are compared by
// their direction from the ship's centre, where both are centred.
#ifdef PLAIN_SHELL
// x to the power of "glintPower" (1 to 127), from its binary digits.
float glintPow(float x) {
  float result = 1.0;
  for (int bit = 0; bit < 7; ++bit) {
    result *= (glintPower & (1 << bit)) != 0 ? x : 1.0;
    x *= x;
  }
  return result;
}
#endif

float hitLight(vec3 direction, vec3 point, float intensity) {
  if (intensity <= 0.0 || dot(point, point) < 1e-8) return 0.0;
  float c = clamp(dot(direction, normalize(point)), -1.0, 1.0);
  float spot = exp(-(1.0 - c) / SPOT_SPREAD);
  float radius = RIPPLE_START + RIPPLE_TRAVEL * (1.0 - intensity);
  float ring = (acos(c) - radius) / RIPPLE_WIDTH;
  return intensity * min(spot + 0.6 * exp(-ring * ring), 1.0);
}

void main() {
  if (depthMask == 1) {
    fragColor = vec4(0.0);
    mbControll = vec4(0.0);
    return;
  }
  vec3 n = normalize(worldNormal);
  vec3 v = normalize(eyePosition - worldPosition);
  // Seen from inside as well as outside.
  if (dot(n, v) < 0.0) n = -n;
  vec3 t = worldTangent - n * dot(n, worldTangent);
  t = dot(t, t) > 1e-12 ? normalize(t) : normalize(cross(n, abs(n.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0)));
#ifdef PLAIN_SHELL
  vec3 cells = mat3(t, cross(n, t), n) * (cellTexel * 2.0 - 1.0);
#else
  vec3 cells = mat3(t, cross(n, t), n) * (texture(texture_normal, uv).xyz * 2.0 - 1.0);
#endif
  cells = dot(cells, cells) > 1e-12 ? normalize(cells) : n;

  vec4 pattern = texture(texture_color, uv) * vec4(diffuseColor.rgb, 1.0);
  float facing = max(dot(n, v), 0.0);
  float fresnel = pow(1.0 - facing, 2.5);

  // Overlapping hits saturate instead of adding up: a long scrape lights its
  // stretch of the shell brightly, not the whole ship.
  vec3 direction = dot(shellPosition, shellPosition) > 1e-8 ? normalize(shellPosition) : vec3(0.0, 0.0, 1.0);
  float dark = 1.0;
  // Expired hits light nothing (a factor of exactly 1), and the shield keeps its hits
  // oldest first, so the loop starts at the oldest live one. A loop, not an if: a
  // software rasterizer runs both sides of an if for every pixel. Built a second time
  // with NO_LIVE_HIT defined, without the loop, for the frames without a live hit (most
  // of them): a loop that takes no turn still costs such a rasterizer its body once.
#ifndef NO_LIVE_HIT
  for (int i = firstHit; i < 30; ++i) {
    dark *= 1.0 - hitLight(direction, collisionPoints[i], collisionIntense[i]);
  }
#endif
  float hit = 1.0 - dark;

  float glint = 0.0;
  float exponent = max(hard, 1.0);
  for (int i = 0; i < 5; ++i) {
    if (lightPosition[i] == vec3(0.0)) continue;
    vec3 l = normalize(lightPosition[i] - worldPosition);
#ifdef PLAIN_SHELL
    glint += glintPow(max(dot(cells, normalize(l + v)), 0.0));
#else
    glint += pow(max(dot(cells, normalize(l + v)), 0.0), exponent);
#endif
  }

  vec3 colour = pattern.rgb * ref * (0.02 + 0.2 * fresnel)
              + HIT_COLOUR * (0.35 + 2.5 * pattern.rgb) * hit * 2.0
              + HIT_COLOUR * hit * hit * hit
              + specColor.rgb * spec * glint * facing * 0.35
              + pattern.rgb * emit * 0.01;
  fragColor = vec4(colour, alpha * pattern.a);
  // Adds nothing to the blur control: the shield travels with the camera.
  mbControll = vec4(0.0);
}
