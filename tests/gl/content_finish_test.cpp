// Every level of the championship can be finished: an autopilot flies each one with the
// game's own race (level loader, tunnel bodies and gates, ship forces, race step) the
// way a careful player would, steering only with the player's controls, and must reach
// the end of the last tube with shield energy left, inside a generous time limit.
#include <AL/alut.h>
#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/application.hpp"
#include "app/game_flow.hpp"
#include "app/physics_world.hpp"
#include "app/race.hpp"
#include "app/race_step.hpp"
#include "foundation/frame_context.hpp"
#include "gl_context.hpp"
#include "objects/raumschiff.hpp"
#include "objects/sun.hpp"
#include "render/shader_library.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

namespace {

struct PathPoint {
  btVector3 p;
  float halfAxis;
};

// The course as one line through the meshed points of every tube, the gaps included.
std::vector<PathPoint> coursePath(const Level& level) {
  std::vector<PathPoint> path;
  for (const StreamTunnel* t : level.tunnels)
    for (std::size_t i = 1; i + 1 < t->refPoints.size(); ++i) {
      const RefPoint& r = t->refPoints[i];
      path.push_back({btVector3(r.x, r.y, r.z), std::min(r.a, r.b)});
    }
  return path;
}

struct Flight {
  bool finished = false;
  float seconds = 0;
  float lowestEnergy = 100;
  float scrapeSeconds = 0;
  std::string ending;
};

class Autopilot {
 public:
  Autopilot(std::vector<PathPoint> path, const Level& level) : path_(std::move(path)) {
    for (const Model* o : level.obstacles) {
      btTransform t;
      o->rigidBody->getMotionState()->getWorldTransform(t);
      obstacles_.push_back({t.getOrigin(), static_cast<const btSphereShape*>(o->collisionShape)->getRadius()});
    }
    for (const Model* s : level.suns) {
      btTransform t;
      s->rigidBody->getMotionState()->getWorldTransform(t);
      obstacles_.push_back({t.getOrigin(), static_cast<const btSphereShape*>(s->collisionShape)->getRadius()});
    }
  }

  // Reads the ship and presses the keys a player would for this frame.
  void fly(Raumschiff& ship) {
    btTransform t;
    ship.rigidBody->getMotionState()->getWorldTransform(t);
    const btVector3 pos = t.getOrigin(), vel = ship.rigidBody->getLinearVelocity();
    const btMatrix3x3 B = t.getBasis();
    const float speed = vel.length();

    // Progress: the nearest path point ahead of the last one reached.
    while (progress_ + 1 < path_.size() &&
           (pos - path_[progress_ + 1].p).length() < (pos - path_[progress_].p).length() + 0.5f)
      ++progress_;

    // Aim at a point on the course some way ahead, pushed aside by anything in the way.
    const float lookahead = std::clamp(speed * 0.8f, 7.0f, 20.0f);
    btVector3 target = pointAhead(lookahead);
    btVector3 along = (pointAhead(lookahead + 1) - target).normalized();
    bool nearObstacle = false;
    for (const auto& [centre, radius] : obstacles_) {
      btVector3 toObstacle = centre - pos;
      float ahead = toObstacle.dot(along);
      if (ahead < -radius || ahead > lookahead + radius + 25) continue;
      btVector3 lateral = (target - centre) - along * (target - centre).dot(along);
      float clearance = radius + 1.24f + 2.5f;
      if (lateral.length() < clearance) nearObstacle = true;
      if (lateral.length() < clearance) {
        btVector3 away = lateral.length() > 0.01f ? lateral.normalized() : B.getColumn(0);
        target += away * (clearance - lateral.length());
      }
    }
    btVector3 toTarget = (target - pos).normalized();

    // Curves ahead call for less speed: the turn over the next 40 units.
    btVector3 dirNow = (pointAhead(6) - pointAhead(0)).normalized();
    btVector3 dirLater = (pointAhead(46) - pointAhead(40)).normalized();
    float bendDegrees = std::acos(std::clamp(dirNow.dot(dirLater), -1.0f, 1.0f)) * 57.3f;
    float narrow = std::min(path_[progress_].halfAxis, path_[std::min(progress_ + 8, path_.size() - 1)].halfAxis);
    float maxSpeed = std::clamp(27.0f - std::max(0.0f, bendDegrees - 10) * 0.45f, 11.0f, 27.0f);
    if (narrow < 4) maxSpeed = std::min(maxSpeed, 16.0f);
    if (nearObstacle) maxSpeed = std::min(maxSpeed, 18.0f);

    // Thrust points along the nose only: point the nose where the velocity must change.
    btVector3 wanted = toTarget * std::max(maxSpeed, 8.0f);
    btVector3 thrust = (wanted - vel) * 2.0f + vel * 1.2f;
    btVector3 nose = thrust.length() > 0.01f ? thrust.normalized() : toTarget;
    btVector3 e = B.transpose() * nose;           // in the ship's frame: the nose is -Z
    btVector3 w = B.transpose() * ship.rigidBody->getAngularVelocity();
    float yaw = e.x() + 0.35f * w.y(), pitch = e.y() - 0.35f * w.x();
    if (e.z() > 0) {  // behind: turn hard the shorter way
      yaw = e.x() >= 0 ? 1.0f : -1.0f;
    }
    const float deadband = 0.03f;
    if (yaw > deadband) ship.yawRight();
    if (yaw < -deadband) ship.yawLeft();
    if (pitch > deadband) ship.pitchUp();
    if (pitch < -deadband) ship.pitchDown();
    if (w.z() > 0.3f) ship.rollRight();
    if (w.z() < -0.3f) ship.rollLeft();

    float error = std::acos(std::clamp(-e.z(), -1.0f, 1.0f)) * 57.3f;
    if (error < 30 && speed < maxSpeed) ship.accelerate();
    if (speed > maxSpeed + 3 && ship.engineOn) ship.brake();
  }

 private:
  btVector3 pointAhead(float distance) const {
    std::size_t i = progress_;
    btVector3 p = path_[i].p;
    while (i + 1 < path_.size()) {
      float step = (path_[i + 1].p - p).length();
      if (step >= distance) return p + (path_[i + 1].p - p).normalized() * distance;
      distance -= step;
      p = path_[++i].p;
    }
    // Past the last point: straight on along the last segment.
    btVector3 last = (path_.back().p - path_[path_.size() - 2].p).normalized();
    return path_.back().p + last * distance;
  }

  std::vector<PathPoint> path_;
  std::vector<std::pair<btVector3, float>> obstacles_;
  std::size_t progress_ = 0;
};

class ChampionshipFlight : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::glContext();
    ASSERT_EQ(chdir(SF_RUNTIME_DIR), 0);
    testing::internal::CaptureStdout();
    ShaderLibrary::loadAll();
    ASSERT_TRUE(SoundController::init());
    app.sound = std::make_unique<SoundController>();
    app.sound->loadEffects();
    app.gameData = std::make_unique<GameDataStore>(SF_SOURCE_DIR "/data/gamedata/gamedata.txt");
    app.finishMenu = std::make_unique<FinishMenu>(ShaderLibrary::program(ShaderSlot::TextureMenu)->program,
                                                  ShaderLibrary::program(ShaderSlot::Text)->program);
    testing::internal::GetCapturedStdout();
  }
  static void TearDownTestSuite() {
    app.finishMenu.reset();
    app.sound->release();
    app.sound.reset();
    app.gameData.reset();
    alutExit();
  }

  static Flight fly(int levelIndex) {
    testing::internal::CaptureStdout();
    flow = FlowVariables{};
    flow.levelIndex = levelIndex;
    race = std::make_unique<Race>(app.gameData->levels[flow.levelIndex].path, *app.sound);
    testing::internal::GetCapturedStdout();
    Autopilot pilot(coursePath(*race->level), *race->level);
    flow.gameState = GameState::Racing;
    frame.frameDelta = 1.0 / 60.0;
    Flight result;
    const int limit = 60 * 60 * 6;
    testing::internal::CaptureStdout();
    for (int step = 0; step < limit; ++step) {
      const float before = race->ship->energy;
      updateShip(*race);
      raceStep(*race);
      result.seconds = step / 60.0f;
      if (race->ship->energy < before) result.scrapeSeconds += 1.0f / 60.0f;
      result.lowestEnergy = std::min(result.lowestEnergy, race->ship->energy);
      if (flow.gameState == GameState::EnterName) {
        result.finished = true;
        break;
      }
      if (static_cast<int>(race->ship->energy) <= 0) {
        btTransform t;
        race->ship->rigidBody->getMotionState()->getWorldTransform(t);
        char where[120];
        std::snprintf(where, sizeof where, "destroyed at (%.0f %.0f %.0f)", t.getOrigin().x(), t.getOrigin().y(),
                      t.getOrigin().z());
        result.ending = where;
        break;
      }
      pilot.fly(*race->ship);
    }
    testing::internal::GetCapturedStdout();
    if (!result.finished && result.ending.empty()) result.ending = "out of time";
    tearDownRace();
    return result;
  }
};

TEST_F(ChampionshipFlight, EveryLevelCanBeFlownToTheFinish) {
  ASSERT_GE(app.gameData->levels.size(), 6u);
  float previous = 0;
  for (std::size_t i = 0; i < app.gameData->levels.size(); ++i) {
    Flight f = fly(static_cast<int>(i));
    std::printf("%-14s %s in %6.1f s, lowest energy %5.1f, %4.1f s on the walls\n", app.gameData->levels[i].name.c_str(),
                f.finished ? "finished" : f.ending.c_str(), f.seconds, f.lowestEnergy, f.scrapeSeconds);
    EXPECT_TRUE(f.finished) << app.gameData->levels[i].name << ": " << f.ending;
    if (i == 0) {
      EXPECT_LT(f.seconds, 150.0f) << "the first level is a short one";
    } else {
      EXPECT_GT(f.seconds, previous * 0.8f) << "levels grow longer through the championship";
    }
    previous = f.seconds;
  }
}

}  // namespace
