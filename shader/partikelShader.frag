#version 130
// One exhaust point: a soft round glow, white-hot when young, cooling through orange
// to a dim red. The points are added up (the scene pass draws them additively, with
// transparency on or off), so the stream reads as one hot plume instead of a spray of
// hard dots.

in vec3 heat;
in float life;

out vec4 fragColor;
out vec4 mbControll;

// What one point adds at its centre, per unit of heat: thousands overlap in the plume.
const float GLOW = 0.012;

void main() {
  vec2 offset = gl_PointCoord * 2.0 - 1.0;
  float r2 = dot(offset, offset);
  if (r2 >= 1.0) discard;
  float falloff = (1.0 - r2) * (1.0 - r2);
  vec3 tint = mix(vec3(1.0, 0.85, 0.6), vec3(1.0, 0.3, 0.06), smoothstep(0.0, 0.6, life));
  vec3 glow = heat.r * tint * (GLOW * falloff);
  fragColor = vec4(glow, 1.0);
  // The exhaust follows the ship: no camera blur on top of its own streaks where it
  // outshines what lies behind it. The scene pass scales the blur control by 1 - alpha,
  // so a faint point leaves the sky's and the tubes' blur as it was.
  mbControll = vec4(0.0, 0.0, 0.0, min(max(glow.r, max(glow.g, glow.b)), 1.0));
}
