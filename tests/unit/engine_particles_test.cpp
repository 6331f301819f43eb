// Engine particles without GL: ring sizing, tracking, the emission rate and its
// cap, the start data written per particle, the per-second seeding, the release.
#include "objects/engine_particles.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::time_t kSecond = 1700000000;

// An engine turned 90 degrees about Y and placed at (4, 5, 6): its local Z axis is world X.
Matrix4 engineAt(float x, float y, float z) {
  Matrix4 m = Matrix4::translate(Matrix4(), Vector3{x, y, z});
  return Matrix4::rotate(90.0f, m, Vector3{0.0f, 1.0f, 0.0f});
}

struct Emitter {
  EngineParticles system;
  Emitter() {
    system.speedScale = 35.0f;
    system.init(Vector4{0.0f, 0.0f, 0.25f, 1.0f}, 30000.0f, 500000.0f, 0.06f, 0.1f, 0.05f, 1.0f);
  }
  // Count of particles written by one frame, read from the cursor.
  int frame(const Matrix4& m, float dt, double now = 10.0, std::time_t second = kSecond) {
    const int before = system.cursor;
    system.update(m, dt, now, second);
    return (system.cursor - before + static_cast<int>(system.capacity)) % static_cast<int>(system.capacity);
  }
  // Two frames at the same place: afterwards the emitter is at rest.
  void settle(const Matrix4& m) {
    system.update(m, kFrame, 9.0, kSecond);
    system.update(m, kFrame, 9.0, kSecond);
  }
};

TEST(EngineParticles, InitSizesTheRingForTheGamesValuesAndZeroesIt) {
  Emitter e;
  EXPECT_TRUE(e.system.allocated);
  EXPECT_TRUE(e.system.firstFrame);
  EXPECT_EQ(e.system.capacity, 50001u);
  EXPECT_EQ(e.system.cursor, 0);
  EXPECT_EQ(e.system.speedScale, 35.0f);
  ASSERT_EQ(e.system.particles.color.size(), 50001u * 4);
  ASSERT_EQ(e.system.particles.startPos.size(), 50001u * 2);
  ASSERT_EQ(e.system.particles.lifeTime.size(), 50001u);
  for (float c : e.system.particles.color) ASSERT_EQ(c, 0.0f);
}

TEST(EngineParticles, FirstDrawOnlyRecordsTheEmitterOrigin) {
  Emitter e;
  const Matrix4 m = engineAt(4, 5, 6);
  EXPECT_FALSE(e.system.update(m, kFrame, 10.0, kSecond));
  EXPECT_FALSE(e.system.firstFrame);
  EXPECT_EQ(e.system.cursor, 0);
  for (float c : e.system.particles.color) ASSERT_EQ(c, 0.0f);
  // The origin of the matrix, not the offset point.
  EXPECT_FLOAT_EQ(e.system.position.x, 4.0f);
  EXPECT_FLOAT_EQ(e.system.position.y, 5.0f);
  EXPECT_FLOAT_EQ(e.system.position.z, 6.0f);
  EXPECT_NEAR(e.system.particleVelocity.x, 7.5f, 1e-5f);
  // The second frame measures the step from the origin to the offset point.
  EXPECT_TRUE(e.system.update(m, kFrame, 10.0, kSecond));
  EXPECT_NEAR(e.system.travel, 0.25f, 1e-6f);
  EXPECT_NEAR(e.system.position.x, 4.25f, 1e-5f);
}

TEST(EngineParticles, EngineAtRestEmitsFiveHundredPerFrameBackwardsInRed) {
  Emitter e;
  const Matrix4 m = engineAt(4, 5, 6);
  e.settle(m);
  const int start = e.system.cursor;
  EXPECT_EQ(e.frame(m, kFrame, 12.5), 500);
  EXPECT_EQ(e.system.travel, 0.0f);
  EXPECT_NEAR(e.system.particleVelocity.x, 7.5f, 1e-5f);
  EXPECT_NEAR(e.system.particleVelocity.y, 0.0f, 1e-5f);
  EXPECT_NEAR(e.system.particleVelocity.z, 0.0f, 1e-5f);
  const ParticleArrays& p = e.system.particles;
  for (int k = 1; k <= 500; ++k) {
    const std::size_t i = static_cast<std::size_t>(start + k);
    ASSERT_EQ(p.color[i * 4], 20.0f);
    ASSERT_EQ(p.color[i * 4 + 3], 1.0f);
    ASSERT_NEAR(p.curParticleVelosity[i * 3], 7.5f, 1e-5f);
    ASSERT_NEAR(p.curPos[i * 3], 4.25f, 1e-5f);
    ASSERT_EQ(p.shipVelosity[i * 3], 0.0f);
    ASSERT_NEAR(p.shipRotate2[i * 3], 1.0f, 1e-6f);   // local Z is world X
    ASSERT_NEAR(p.shipRotate0[i * 3 + 2], -1.0f, 1e-6f);  // local X is world -Z
    ASSERT_EQ(p.startTime[i], 12.5f);
  }
  // Nothing beyond the batch was touched.
  EXPECT_EQ(p.color[static_cast<std::size_t>(start + 501) * 4 + 3], 0.0f);
}

// The rate follows the distance moved per frame, and is capped at maxRate / 25.
TEST(EngineParticles, EmissionRateFollowsSpeedAndIsCapped) {
  struct Case {
    float step;  // emitter movement per frame along world Y
    float dt;
    int expected;
    float red;
  };
  const Case cases[] = {
      {0.0f, kFrame, 500, 20.0f},
      {0.0f, 1.0f, 20000, 20.0f},  // 30000 at rest would be due, the cap holds
      {17.5f, kFrame, 4416, 35.0f},  // ratio 0.5: trunc(265000) / 60
      {70.0f, kFrame, 16166, 80.0f},  // ratio 2: trunc(970000) / 60
      {0.0f, 0.0f, 0, 20.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " dt " << c.dt);
    Emitter e;
    e.settle(engineAt(0, 0, 0));
    const Vector3 before = e.system.particleVelocity;
    const int start = e.system.cursor;
    EXPECT_EQ(e.frame(engineAt(0, c.step, 0), c.dt), c.expected);
    EXPECT_NEAR(e.system.speedRatio, c.step / 35.0f, 1e-6f);
    const float speed = 25.0f * std::max(c.step / 35.0f, 0.3f);
    EXPECT_NEAR(e.system.particleVelocity.x, speed, 1e-4f);
    if (c.expected > 0) {
      const std::size_t i = static_cast<std::size_t>(start + 1);
      EXPECT_NEAR(e.system.particles.color[i * 4], c.red, 1e-4f);
      EXPECT_NEAR(e.system.particles.shipVelosity[i * 3 + 1], c.step, 1e-4f);
      EXPECT_NEAR(e.system.particles.lastParticleVelosity[i * 3], before.x, 1e-5f);
    }
  }
}

TEST(EngineParticles, CursorWrapsFromTheLastIndexToZero) {
  Emitter e;
  const Matrix4 m = engineAt(0, 0, 0);
  e.settle(m);
  e.system.cursor = 50000;
  EXPECT_EQ(e.frame(m, 2.0f / 30000.0f), 2);
  EXPECT_EQ(e.system.cursor, 1);
  EXPECT_EQ(e.system.particles.color[0 * 4 + 3], 1.0f);
  EXPECT_EQ(e.system.particles.color[1 * 4 + 3], 1.0f);
  EXPECT_EQ(e.system.particles.color[50000 * 4 + 3], 0.0f);
}

TEST(EngineParticles, StartDataStaysInsideItsRanges) {
  Emitter e;
  const Matrix4 m = engineAt(0, 0, 0);
  e.settle(m);
  e.frame(m, 1.0f);  // 20000 particles
  const ParticleArrays& p = e.system.particles;
  const float r = 0.05f;
  float largest = 0.0f;
  bool left = false, right = false, below = false, above = false;
  for (std::size_t i = 1; i <= 20000; ++i) {
    const float x = p.startPos[i * 2], y = p.startPos[i * 2 + 1];
    const float d = std::sqrt(x * x + y * y);
    ASSERT_LE(d, r * 1.0001f) << "particle " << i;
    largest = std::max(largest, d);
    left |= x < -0.04f;
    right |= x > 0.04f;
    below |= y < -0.04f;
    above |= y > 0.04f;
    ASSERT_LE(p.startTimeOffset[i], 0.0f);
    ASSERT_GE(p.startTimeOffset[i], -1.0f);
    ASSERT_GE(p.lifeTime[i], 0.06f);
    ASSERT_LE(p.lifeTime[i], 0.1f + 1e-6f);
  }
  // The points fill the disc rather than a corner of it.
  EXPECT_GT(largest, 0.049f);
  EXPECT_TRUE(left && right && below && above);
}

TEST(EngineParticles, FramesWithinOneCalendarSecondRepeatTheRandomSequence) {
  Emitter e;
  const Matrix4 m = engineAt(0, 0, 0);
  e.settle(m);
  e.frame(m, kFrame, 20.0, kSecond);
  e.frame(m, kFrame, 20.5, kSecond);
  e.frame(m, kFrame, 21.0, kSecond + 1);
  const ParticleArrays& p = e.system.particles;
  const int base = e.system.cursor - 1500;  // index before the first of the three batches
  auto sameSequence = [&](int batchA, int batchB) {
    for (int k = 1; k <= 500; ++k) {
      const std::size_t a = static_cast<std::size_t>(base + batchA * 500 + k);
      const std::size_t b = static_cast<std::size_t>(base + batchB * 500 + k);
      if (p.startPos[a * 2] != p.startPos[b * 2] || p.startPos[a * 2 + 1] != p.startPos[b * 2 + 1] ||
          p.lifeTime[a] != p.lifeTime[b] || p.startTimeOffset[a] != p.startTimeOffset[b])
        return false;
    }
    return true;
  };
  EXPECT_TRUE(sameSequence(0, 1));
  EXPECT_FALSE(sameSequence(0, 2));
}

TEST(EngineParticles, ReleaseFreesTheArraysOnce) {
  Emitter e;
  e.system.release();
  EXPECT_FALSE(e.system.allocated);
  EXPECT_TRUE(e.system.particles.curPos.empty());
  EXPECT_TRUE(e.system.particles.color.empty());
  e.system.release();
  EXPECT_FALSE(e.system.allocated);
  // A released system still tracks its emitter but writes nothing.
  e.settle(engineAt(0, 0, 0));
  EXPECT_EQ(e.frame(engineAt(0, 0, 0), kFrame), 0);
  EXPECT_EQ(e.system.cursor, 0);
}

}  // namespace

// The run a draw passes to GL: every particle emitted within the longest life (or a
// frame and a half) before the draw, plus a margin for float times, oldest first, and
// wrapping round the ring; nothing written before that.
TEST(EngineParticles, LiveRunHoldsThePointsThatMayStillLive) {
  Emitter e;
  const Matrix4 m = engineAt(0, 0, 0);
  e.system.cursor = 49300;
  e.settle(m);  // a batch at 9.0, ending just before the ring's end
  for (double t : {10.00, 10.03, 10.06, 10.09}) ASSERT_EQ(e.frame(m, kFrame, t), 500);
  const std::uint32_t cursor = static_cast<std::uint32_t>(e.system.cursor);
  ASSERT_LT(cursor, 2000u) << "the four frames wrapped round the ring";

  struct Case {
    const char* name;
    float frameTime;
    double now;
    std::uint32_t count;  // the newest particles, ending at the cursor
  };
  const Case cases[] = {
      {"right after the last frame", kFrame, 10.09, 2000},
      {"the two oldest frames dead", kFrame, 10.20, 1000},
      {"a slow frame keeps them a frame and a half", 0.2f, 10.20, 2000},
      {"all dead", kFrame, 20.0, 0},
  };
  for (const Case& c : cases) {
    const EngineParticles::Run run = e.system.liveRun(c.frameTime, c.now);
    EXPECT_EQ(run.count, c.count) << c.name;
    if (c.count > 0) {
      EXPECT_EQ((run.first + run.count - 1) % e.system.capacity, cursor) << c.name;
    }
  }
  e.system.drawWholeRing = true;
  EXPECT_EQ(e.system.liveRun(kFrame, 20.0).count, e.system.capacity);
  e.system.drawWholeRing = false;

  // A clock that went back leaves times out of order in the ring: all of it is drawn
  // until it has been written over once.
  ASSERT_EQ(e.frame(m, kFrame, 10.01), 500);
  EXPECT_EQ(e.system.liveRun(kFrame, 10.01).count, e.system.capacity);
  e.system.cursor = 0;
  ASSERT_EQ(e.frame(m, 1.0f / 25.0f, 30.0), 1200);
  EXPECT_EQ(e.system.liveRun(kFrame, 30.0).count, e.system.capacity);
  int frames = 0;
  for (; frames < 30 && e.system.liveRun(kFrame, 40.0).count == e.system.capacity; ++frames) {
    ASSERT_EQ(e.frame(m, 0.1f, 31.0 + frames), 3000);
  }
  EXPECT_EQ(frames, 17) << "the ring is in order again once 50 001 particles are written after the step back";
  ASSERT_EQ(e.frame(m, 0.1f, 50.0), 3000);
  EXPECT_EQ(e.system.liveRun(kFrame, 50.0).count, 3000u);
}
