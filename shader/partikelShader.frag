#version 130
// One exhaust point: white-hot when young, cooling through orange to a dim red.

in vec3 heat;
in float life;

out vec4 fragColor;
out vec4 mbControll;

void main() {
  vec3 tint = mix(vec3(1.0, 0.85, 0.6), vec3(1.0, 0.3, 0.06), smoothstep(0.0, 0.6, life));
  fragColor = vec4(heat.r * tint * 0.15, 1.0);
  // The exhaust follows the ship: no camera blur on top of its own streaks.
  mbControll = vec4(0.0);
}
