// A Race built directly on a fixture level, without the menus: built and destroyed
// ten times, it leaves no GL object and no physics body behind.
#include "app/race.hpp"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "app/app_objects.hpp"
#include "foundation/frame_context.hpp"
#include "game_start.hpp"
#include "objects/raumschiff.hpp"
#include "track/level.hpp"

namespace {

// GL objects of each kind that exist now, found by probing their names.
std::array<int, 6> glObjects() {
  std::array<int, 6> count{};
  for (GLuint name = 1; name < 4000; ++name) {
    count[0] += glIsBuffer(name) ? 1 : 0;
    count[1] += glIsTexture(name) ? 1 : 0;
    count[2] += glIsProgram(name) ? 1 : 0;
    count[3] += glIsFramebuffer(name) ? 1 : 0;
    count[4] += glIsRenderbuffer(name) ? 1 : 0;
    count[5] += glIsVertexArray(name) ? 1 : 0;
  }
  return count;
}

class RaceLifetime : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::internal::CaptureStdout();
    int code = 0;
    testsupport::startGame(code);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
  }

  // A race on the straight fixture level; its console lines are swallowed.
  static std::unique_ptr<Race> straightRace() {
    testing::internal::CaptureStdout();
    auto race = std::make_unique<Race>(SF_FIXTURES_DIR "/race/straight.txt", *app.sound);
    testing::internal::GetCapturedStdout();
    return race;
  }
};

TEST_F(RaceLifetime, TenRacesBuiltAndDestroyedLeaveNothingBehind) {
  std::array<int, 6> afterFirst{};
  int bodiesFirst = 0;
  for (int round = 0; round < 10; ++round) {
    std::unique_ptr<Race> race = straightRace();
    ASSERT_NE(race->ship, nullptr);
    ASSERT_FALSE(race->level->tunnels.empty());
    ASSERT_EQ(frame.physicsWorld, race->physics.physicsWorld);
    const int bodies = race->physics.physicsWorld->getNumCollisionObjects();
    race.reset();
    EXPECT_EQ(frame.physicsWorld, nullptr) << "round " << round;
    if (round == 0) {
      afterFirst = glObjects();
      bodiesFirst = bodies;
      EXPECT_GT(bodies, 1) << "the ship and the course's bodies";
    } else {
      EXPECT_EQ(bodies, bodiesFirst) << "round " << round;
      EXPECT_EQ(glObjects(), afterFirst) << "round " << round;
    }
  }
}

}  // namespace
