#version 130
// Engine exhaust: every point is placed from the data written when it was
// emitted. It starts on a disc across the engine, at the spot the engine passed
// at its moment of emission within that frame, flies with the exhaust velocity of
// that moment, spreads, shrinks and cools until its life ends. Dead points and
// points never written are moved outside the clip volume.

in vec3 curPos;
in vec3 shipVelosity;
in vec2 startPos;
in vec3 shipRotate0;
in vec3 shipRotate1;
in vec3 shipRotate2;
in float startTime;
in float startTimeOffset;
in float lifeTime;
in vec3 curParticleVelosity;
in vec3 lastParticleVelosity;
in vec4 color;

uniform mat4 camera;
uniform mat4 persp;
uniform float curTime;
uniform float frameTime;
uniform float maxStartRadius;
// The race frame's size over the window's: a point keeps its size on the screen when the
// frame is drawn smaller and enlarged.
uniform float pointScale;

out vec3 heat;
out float life;

const vec4 HIDDEN = vec4(2.0, 2.0, 2.0, 1.0);

void main() {
  float born = startTime + startTimeOffset;
  float age = curTime - born;
  // A point lives at least a frame and a half, so that at low frame rates the
  // points of a frame are not already dead when that frame is drawn.
  float span = max(lifeTime, 1.5 * frameTime);
  if (color.a <= 0.0 || lifeTime <= 0.0 || age < 0.0 || age > span) {
    heat = vec3(0.0);
    life = 0.0;
    gl_PointSize = 0.0;
    gl_Position = HIDDEN;
    return;
  }
  float t = age / span;

  // How far back within its frame the point was emitted: 0 at the frame's end, 1 at its start.
  float back = frameTime > 0.0 ? clamp(-startTimeOffset / frameTime, 0.0, 1.0) : 0.0;
  vec3 origin = curPos - shipVelosity * back;
  vec3 velocity = mix(curParticleVelosity, lastParticleVelosity, back);

  float radius = max(maxStartRadius, 1e-4);
  vec2 disc = startPos * (1.0 + 3.0 * t);
  // Points off the disc centre drift a little outwards and lag behind.
  float offCentre = length(startPos) / radius;
  vec3 position = origin + shipRotate0 * disc.x + shipRotate1 * disc.y
                + shipRotate2 * (0.25 * radius * offCentre * t)
                + velocity * age;

  float fade = (1.0 - t) * (1.0 - t);
  heat = color.rgb * fade;
  life = t;
  // Wide and soft when young, smaller as it cools; at least two pixels, so that the
  // round falloff always has room.
  gl_PointSize = mix(16.0, 6.0, t) * pointScale;
  gl_Position = persp * camera * vec4(position, 1.0);
}
