// A Race built directly on a fixture level, without the menus: built and destroyed
// ten times, or restarted ten times, it leaves no GL object and no physics body behind.
#include "race/race.hpp"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>


#include <array>
#include <memory>

#include "flow/app_objects.hpp"
#include "flow/flow_state.hpp"
#include "flow/game_flow.hpp"
#include "foundation/frame_context.hpp"
#include "game_start.hpp"
#include "gl_context.hpp"
#include "objects/engine_particles.hpp"
#include "objects/live_box.hpp"
#include "objects/raumschiff.hpp"
#include "objects/shield.hpp"
#include "race/race_step.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

namespace {

using testsupport::glObjectCounts;

// The suite shares one started game, while each test builds and owns its Race, so destroying it or
// leaving scope ends it before the next test.
class RaceLifetime : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::internal::CaptureStdout();
    int code = 0;
    testsupport::startGame(code);
    testing::internal::GetCapturedStdout();
    // Checked only after the capture has ended; a failure message printed during it would be
    // swallowed with the console lines.
    ASSERT_EQ(code, 0);
  }

  // A race on the straight fixture level; its console lines are swallowed.
  static std::unique_ptr<Race> straightRace() {
    testing::internal::CaptureStdout();
    auto race = std::make_unique<Race>(raceSettings(SF_FIXTURES_DIR "/race/straight.txt"), *app.sound);
    testing::internal::GetCapturedStdout();
    return race;
  }
};

// The first round sets the baseline instead of a count taken before any race, so what is created
// once and kept does not count as left behind. Rounds 1 to 9 must then match it exactly.
TEST_F(RaceLifetime, TenRacesBuiltAndDestroyedLeaveNothingBehind) {
  std::array<int, 6> afterFirst{};
  int bodiesFirst = 0;
  for (int round = 0; round < 10; ++round) {
    std::unique_ptr<Race> race = straightRace();
    ASSERT_NE(race->ship, nullptr);
    ASSERT_FALSE(race->level->tunnels.empty());
    ASSERT_EQ(frame.physicsWorld, race->physics.physicsWorld);
    // Read while the race lives: after the reset the pointer to it is null.
    const int bodies = race->physics.physicsWorld->getNumCollisionObjects();
    race.reset();
    // The global frame context must not keep pointing at the world of a destroyed race.
    EXPECT_EQ(frame.physicsWorld, nullptr) << "round " << round;
    if (round == 0) {
      afterFirst = glObjectCounts();
      bodiesFirst = bodies;
      EXPECT_GT(bodies, 1) << "the ship and the course's bodies";
    } else {
      EXPECT_EQ(bodies, bodiesFirst) << "round " << round;
      EXPECT_EQ(glObjectCounts(), afterFirst) << "round " << round;
    }
  }
}

// Flies the ship into the first health box and on into the wall, so that a restart has
// a taken box, a lit shield, tilted engines and used gate flags to put back.
void rideIntoTheCourse(Race& race) {
  // No main loop runs here, so state and step length are set by hand. Sixty steps of 1/60 s make
  // one second of flight.
  flow.gameState = GameState::Racing;
  btRigidBody& body = *race.ship->rigidBody;
  btTransform at = body.getWorldTransform();
  at.setOrigin(btVector3(0, 0, 14));
  body.setWorldTransform(at);
  // Body and motion state both hold a pose; setting only one would leave them disagreeing about
  // where the ship is.
  body.getMotionState()->setWorldTransform(at);
  body.setLinearVelocity(btVector3(9, 0, 20));
  // Bullet does not move a sleeping body, so it is woken by force.
  body.activate(true);
  frame.frameDelta = 1.0 / 60.0;
  for (int i = 0; i < 60; ++i) {
    race.ship->rollLeft();
    updateShip(race);
    stepRace(race);
  }
}

TEST_F(RaceLifetime, TenRestartsPutTheRaceBackAndLeaveNothingBehind) {
  std::unique_ptr<Race> race = straightRace();
  ASSERT_NE(race->ship, nullptr);
  ASSERT_EQ(race->level->healthBoxes.size(), 2u);
  btDiscreteDynamicsWorld& world = *race->physics.physicsWorld;
  // The reference values are taken before the first ride, and every round is compared with them,
  // so a small drift cannot build up from restart to restart.
  const int bodies = world.getNumCollisionObjects();
  const btTransform start = race->ship->rigidBody->getWorldTransform();
  const Matrix4 leftEngineRest = race->ship->leftEngine->transform;
  const std::array<int, 6> before = glObjectCounts();
  std::size_t heapAfterFirst = 0;

  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    rideIntoTheCourse(*race);
    // These checks prove that the ride really disturbed the race; without them the comparisons
    // after the restart could pass on an untouched one.
    ASSERT_TRUE(race->level->healthBoxes.front()->released) << "the box on the way was taken";
    ASSERT_LT(world.getNumCollisionObjects(), bodies);
    ASSERT_LT(race->ship->energy, 70.0f) << "the wall was scraped";
    // A split and a ghost sample are planted by hand, so there is something to clear whatever the
    // ride itself recorded.
    race->splits[0] = 1234;
    race->recorder.add(0.5f, GhostPose{});

    race->restart();
    const btRigidBody& body = *race->ship->rigidBody;
    // Compared without tolerance, as the restart has to restore the stored start pose itself, not
    // one close to it.
    EXPECT_EQ(body.getWorldTransform().getOrigin(), start.getOrigin());
    EXPECT_EQ(body.getWorldTransform().getBasis(), start.getBasis());
    EXPECT_EQ(body.getLinearVelocity().length(), 0.0f);
    EXPECT_EQ(body.getAngularVelocity().length(), 0.0f);
    // Element 14 is the z translation of the column-major matrix: the ship's own transform has to
    // return along with the physics body.
    EXPECT_EQ(race->ship->transform.m[14], start.getOrigin().z());
    EXPECT_EQ(race->ship->energy, 50.0f);
    EXPECT_FALSE(race->ship->engineOn);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(race->ship->leftEngine->transform.m[i], leftEngineRest.m[i]);
    for (const LiveBox* box : race->level->healthBoxes) EXPECT_FALSE(box->released);
    EXPECT_EQ(world.getNumCollisionObjects(), bodies);
    for (const StreamTunnel* t : race->level->tunnels) {
      EXPECT_FALSE(t->endOuterGate.touchedBefore || t->endInnerGate.touchedBefore ||
                   t->startInnerGate.touchedBefore || t->startOuterGate.touchedBefore);
    }
    // Compares length and content: one NO_SPLIT per tunnel, with the planted 1234 gone.
    EXPECT_EQ(race->splits, std::vector<int>(race->level->tunnels.size(), NO_SPLIT));
    EXPECT_TRUE(race->recorder.samples().empty());
    for (const ShieldHit& hit : race->shield->hits) EXPECT_EQ(hit.time, ShieldHit().time);
    EXPECT_EQ(glObjectCounts(), before);
    if (round == 0) heapAfterFirst = testsupport::heapInUse();
  }
  // Measured from the end of the first round, so one-time allocations are left out. The nine
  // further rounds may add less than 65536 bytes together, about 7 KB each, which leaves room for
  // allocator bookkeeping.
  EXPECT_LT(testsupport::heapInUse(), heapAfterFirst + 64 * 1024) << "the heap grows from restart to restart";
}

}  // namespace
