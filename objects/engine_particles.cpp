// Engine exhaust: tracks the emitter, writes new particles into the ring with
// random start data, and draws the whole ring as points with the particle program.
#include "objects/engine_particles.hpp"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/frame_context.hpp"
#include "render/gl_errors.hpp"
#include "render/shader_library.hpp"

namespace {

// The emission formulas are written for a generator of 0..32767; the host's rand()
// may reach much further, so its value is scaled down to that range.
int rand15() {
  return static_cast<int>(static_cast<long long>(std::rand()) * 32768 / (static_cast<long long>(RAND_MAX) + 1));
}

void put3(std::vector<float>& array, std::size_t index, float x, float y, float z) {
  float* p = &array[index * 3];
  p[0] = x;
  p[1] = y;
  p[2] = z;
}

}  // namespace

void EngineParticles::init(const Vector4& offset_, float minRate_, float maxRate_, float minLife_, float maxLife_,
                           float maxStartRadius_, float pointSize_) {
  offset = offset_;
  minRate = minRate_;
  maxRate = maxRate_;
  minLife = minLife_;
  maxLife = maxLife_;
  maxStartRadius = maxStartRadius_;
  pointSize = pointSize_;
  firstFrame = true;
  capacity = static_cast<std::uint32_t>(maxRate * (maxLife + 0.0f) + 1.0f);
  const std::size_t n = capacity;
  particles.curPos.assign(n * 3, 0.0f);
  particles.shipVelosity.assign(n * 3, 0.0f);
  particles.startPos.assign(n * 2, 0.0f);
  particles.shipRotate0.assign(n * 3, 0.0f);
  particles.shipRotate1.assign(n * 3, 0.0f);
  particles.shipRotate2.assign(n * 3, 0.0f);
  particles.startTime.assign(n, 0.0f);
  particles.startTimeOffset.assign(n, 0.0f);
  particles.lifeTime.assign(n, 0.0f);
  particles.curParticleVelosity.assign(n * 3, 0.0f);
  particles.lastParticleVelosity.assign(n * 3, 0.0f);
  particles.color.assign(n * 4, 0.0f);
  newestStart_ = 0.0f;
  unordered_ = 0;
  allocated = true;
}

void EngineParticles::release() {
  if (!allocated) return;
  particles = ParticleArrays();
  allocated = false;
}

void EngineParticles::draw(const Matrix4& emitter, float frameTime, double now) {
  if (update(emitter, frameTime, now, std::time(nullptr)) && allocated) drawRing(frameTime, now);
}

bool EngineParticles::update(const Matrix4& m, float frameTime, double now, std::time_t calendarSeconds) {
  if (firstFrame) {
    const Vector4 origin = Matrix4::transform(m, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    position = Vector3{origin.x, origin.y, origin.z};
  } else {
    previousPosition = position;
    const Vector4 p = Matrix4::transform(m, offset);
    position = Vector3{p.x, p.y, p.z};
    displacement = Vector3{position.x - previousPosition.x, position.y - previousPosition.y,
                           position.z - previousPosition.z};
    travel = std::sqrt(displacement.x * displacement.x + displacement.y * displacement.y +
                       displacement.z * displacement.z);
    speedRatio = travel / speedScale;
    lastParticleVelocity = particleVelocity;
  }
  // The engine's local Z axis points backwards out of the nozzle.
  const float speed = 25.0f * std::max(speedRatio, 0.3f);
  particleVelocity = Vector3{m[8] * speed, m[9] * speed, m[10] * speed};
  if (firstFrame) {
    firstFrame = false;
    return false;
  }
  emit(m, frameTime, now, calendarSeconds);
  return true;
}

int EngineParticles::emissionCount(float frameTime) const {
  const float rate = std::trunc(minRate + (maxRate - minRate) * speedRatio);
  // Written so that a non-finite rate falls to the cap.
  const float perFrame = rate * frameTime;
  const float cap = maxRate / 25.0f;
  return static_cast<int>(perFrame < cap ? perFrame : cap);
}

void EngineParticles::emit(const Matrix4& m, float frameTime, double now, std::time_t calendarSeconds) {
  std::srand(static_cast<unsigned>(calendarSeconds));
  const int n = emissionCount(frameTime);
  // A released system keeps tracking but has nowhere to write.
  if (n <= 0 || !allocated || capacity == 0) return;
  const float r = maxStartRadius;
  const float startTime = static_cast<float>(now);
  const float red = 20.0f + 30.0f * speedRatio;
  // Emission times fall going back from the cursor, which the live run relies on; a
  // clock that went back breaks that until the ring is written over once.
  if (startTime < newestStart_) unordered_ = capacity;
  unordered_ -= std::min(unordered_, static_cast<std::uint32_t>(n));
  newestStart_ = startTime;
  for (int k = 0; k < n; ++k) {
    cursor = static_cast<std::int32_t>((static_cast<std::uint32_t>(cursor) + 1) % capacity);
    const std::size_t i = static_cast<std::size_t>(cursor);
    put3(particles.curPos, i, position.x, position.y, position.z);
    put3(particles.shipVelosity, i, displacement.x, displacement.y, displacement.z);
    const float x = -r + static_cast<float>(rand15()) * (2.0f * r / 32767.0f);
    // Rounding can put x a hair outside the disc; the chord there has length zero.
    const float h = std::sqrt(std::max(0.0f, r * r - x * x));
    const float y = -h + static_cast<float>(rand15()) * (2.0f * h / 32767.0f);
    particles.startPos[i * 2] = x;
    particles.startPos[i * 2 + 1] = y;
    put3(particles.shipRotate0, i, m[0], m[1], m[2]);
    put3(particles.shipRotate1, i, m[4], m[5], m[6]);
    put3(particles.shipRotate2, i, m[8], m[9], m[10]);
    particles.startTime[i] = startTime;
    particles.startTimeOffset[i] = -(static_cast<float>(rand15()) * (frameTime / 32767.0f));
    particles.lifeTime[i] = minLife + static_cast<float>(rand15()) * ((maxLife - minLife) / 32767.0f);
    put3(particles.curParticleVelosity, i, particleVelocity.x, particleVelocity.y, particleVelocity.z);
    put3(particles.lastParticleVelosity, i, lastParticleVelocity.x, lastParticleVelocity.y,
         lastParticleVelocity.z);
    float* c = &particles.color[i * 4];
    c[0] = red;
    c[1] = 0.0f;
    c[2] = 0.0f;
    c[3] = 1.0f;
  }
}

EngineParticles::Run EngineParticles::liveRun(float frameTime, double now) const {
  if (!allocated || capacity == 0) return {};
  if (drawWholeRing || unordered_ > 0) return {0, capacity};
  // A particle lives at most its life time or a frame and a half; the margin covers the
  // rounding of the times to floats, here and in the program.
  const double span = std::max(static_cast<double>(maxLife), 1.5 * static_cast<double>(frameTime));
  const double oldest = now - span - (0.05 + std::fabs(now) * 1e-6);
  std::uint32_t count = 0;
  std::uint32_t i = static_cast<std::uint32_t>(cursor) % capacity;
  while (count < capacity && particles.color[i * 4 + 3] > 0.0f &&
         static_cast<double>(particles.startTime[i]) >= oldest) {
    ++count;
    i = (i + capacity - 1) % capacity;
  }
  return {(i + 1) % capacity, count};
}

void EngineParticles::drawRing(float frameTime, double now) {
  const GLuint program = ShaderLibrary::program(ShaderSlot::Partikel)->program;
  glUseProgram(program);
  glUniformMatrix4fv(glGetUniformLocation(program, "camera"), 1, GL_FALSE, frame.view.data());
  glUniformMatrix4fv(glGetUniformLocation(program, "persp"), 1, GL_FALSE, frame.projection.data());
  glUniform1f(glGetUniformLocation(program, "curTime"), static_cast<float>(now));
  glUniform1f(glGetUniformLocation(program, "frameTime"), frameTime);
  glUniform1f(glGetUniformLocation(program, "maxStartRadius"), maxStartRadius);
  glUniform1f(glGetUniformLocation(program, "pointScale"), frame.renderScale);

  struct Attribute {
    const char* name;
    int size;
    const std::vector<float>& data;
  };
  const Attribute attributes[12] = {
      {"curPos", 3, particles.curPos},
      {"shipVelosity", 3, particles.shipVelosity},
      {"startPos", 2, particles.startPos},
      {"shipRotate0", 3, particles.shipRotate0},
      {"shipRotate1", 3, particles.shipRotate1},
      {"shipRotate2", 3, particles.shipRotate2},
      {"startTime", 1, particles.startTime},
      {"startTimeOffset", 1, particles.startTimeOffset},
      {"lifeTime", 1, particles.lifeTime},
      {"curParticleVelosity", 3, particles.curParticleVelosity},
      {"lastParticleVelosity", 3, particles.lastParticleVelosity},
      {"color", 4, particles.color},
  };
  // Client-side arrays need the default vertex array and no bound array buffer.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  GLint locations[12];
  for (int a = 0; a < 12; ++a) {
    // A source that does not use an input has no location for it; such inputs are skipped.
    locations[a] = glGetAttribLocation(program, attributes[a].name);
    if (locations[a] < 0) continue;
    const GLuint location = static_cast<GLuint>(locations[a]);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, attributes[a].size, GL_FLOAT, GL_FALSE, 0, attributes[a].data.data());
  }
  glPointSize(pointSize);
  // The particle program sizes each point by its age; pointSize is the size where it does not.
  glEnable(GL_PROGRAM_POINT_SIZE);
  // In ring order, as a draw of the whole ring would add them up.
  const Run run = liveRun(frameTime, now);
  const std::uint32_t end = run.first + run.count;
  if (end > capacity) glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(end - capacity));
  glDrawArrays(GL_POINTS, static_cast<GLint>(run.first), static_cast<GLsizei>(std::min(end, capacity) - run.first));
  glDisable(GL_PROGRAM_POINT_SIZE);
  reportGLError();
  for (int a = 0; a < 12; ++a) {
    if (locations[a] >= 0) glDisableVertexAttribArray(static_cast<GLuint>(locations[a]));
  }
  glUseProgram(0);
}
