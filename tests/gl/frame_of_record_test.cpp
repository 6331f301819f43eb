// Whole race frames against the pictures of record (tests/fixtures/frames): a flight
// through Asteroid Belt, drawn through each of the four routes to the screen, must look
// as it did when the pictures were recorded. Cheaper ways of drawing a frame keep the
// picture; this catches one that changes it anywhere on the screen.
// STREAMFLIGHT_RECORD_FRAMES=1 writes the pictures anew (after a change to the look).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "fixed_calendar_second.hpp"
#include "flow/transitions.hpp"
#include "foundation/debug_switches.hpp"
#include "race/ghost_ship.hpp"
#include "race_on_test_platform.hpp"
#include "screenshot.hpp"

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;

std::string recordPath(int route) {
  return std::string(SF_FIXTURES_DIR) + "/frames/asteroid_belt_route" + std::to_string(route) + ".png";
}

struct Difference {
  int largest = 0;        // largest difference of a colour channel, 0..255
  std::size_t over = 0;   // pixels with a channel more than the allowed step away
  double mean = 0.0;      // mean channel difference
};

// The back buffer (rows bottom up) against a picture of record (rows top down).
Difference compare(const std::vector<unsigned char>& rgba, const testsupport::Screenshot& record, int step) {
  Difference d;
  double sum = 0.0;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      const unsigned char* p = &rgba[(static_cast<std::size_t>(HEIGHT - 1 - y) * WIDTH + x) * 4];
      const testsupport::Rgb r = record.at(x, y);
      const int channels[3] = {std::abs(p[0] - r.r), std::abs(p[1] - r.g), std::abs(p[2] - r.b)};
      int worst = 0;
      for (int c : channels) {
        worst = std::max(worst, c);
        sum += c;
      }
      d.largest = std::max(d.largest, worst);
      if (worst > step) ++d.over;
    }
  }
  d.mean = sum / (3.0 * WIDTH * HEIGHT);
  return d;
}

class FrameOfRecord : public RaceOnTestPlatform {
 protected:
  void TearDown() override {
    debugSwitches = DebugSwitches();
    RaceOnTestPlatform::TearDown();
  }

  // The main loop's frame, read before the swap.
  std::vector<unsigned char> drawFrame() {
    clock->advance(kStep);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frameDriver();
    glFinish();
    std::vector<unsigned char> picture = testsupport::backBufferPixels();
    platform::swapBuffers();
    return picture;
  }
};

TEST_F(FrameOfRecord, EveryRouteDrawsTheRecordedPicture) {
  useLevels({"data\\levels\\asteroid_belt.txt"});
  startRace(0);
  // The pictures were recorded with no ghost flying (the author run's has tests of its own).
  race->ghostShip.reset();
  race->rival = nullptr;
  toRacing();
  // Flying fast along the course and turning a little: the sky and tube streak.
  btRigidBody& body = *race->ship->rigidBody;
  const btVector3 nose = body.getWorldTransform().getBasis() * btVector3(0, 0, -1);
  body.setLinearVelocity(nose * 40.0f);
  body.setAngularVelocity(body.getWorldTransform().getBasis() * btVector3(0.0f, 0.6f, 0.0f));
  body.activate(true);

  const bool recording = std::getenv("STREAMFLIGHT_RECORD_FRAMES") != nullptr;
  struct Route {
    bool motionBlurOff;
    bool hdrOff;
  } routes[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("route " + std::to_string(i));
    debugSwitches.motionBlurOff = routes[i].motionBlurOff;
    debugSwitches.hdrOff = routes[i].hdrOff;
    std::vector<unsigned char> picture;
    for (int n = 0; n < 3; ++n) picture = drawFrame();
    ASSERT_EQ(flow.gameState, GameState::Racing);
    if (recording) {
      testsupport::savePicture(recordPath(i), picture, WIDTH, HEIGHT);
      continue;
    }
    const testsupport::Screenshot record(recordPath(i));
    ASSERT_EQ(record.width(), WIDTH) << recordPath(i);
    // Rounding may move a channel by a step or two where a pass computes the same value
    // in another order or precision; a changed picture moves whole areas.
    const Difference d = compare(picture, record, 2);
    EXPECT_LE(d.over, static_cast<std::size_t>(WIDTH * HEIGHT / 1000)) << "largest " << d.largest;
    EXPECT_LT(d.mean, 0.25) << "largest " << d.largest << ", over " << d.over;
    if (d.over > 0 || d.largest > 0) {
      testsupport::savePicture(testDir() + "/route" + std::to_string(i) + ".png", picture, WIDTH, HEIGHT);
    }
    std::printf("route %d: largest %d, %zu pixels over 2, mean %.4f\n", i, d.largest, d.over, d.mean);
  }
}

}  // namespace

namespace {

// A restart in the middle of a fast turn: its first countdown frame must show the start
// as a still camera sees it, not streaked by the turn of the run before. A second
// restart right after the first, with the camera already at the start, is the picture
// of a still camera; only what runs on the clock (exhaust, shield) may differ.
TEST_F(FrameOfRecord, ARestartLeavesNoStreaksOfTheRunBefore) {
  useLevels({"data\\levels\\asteroid_belt.txt"});
  startRace(0);
  toRacing();
  btRigidBody& body = *race->ship->rigidBody;
  body.setLinearVelocity(body.getWorldTransform().getBasis() * btVector3(0, 0, -40.0f));
  body.setAngularVelocity(body.getWorldTransform().getBasis() * btVector3(0.0f, 1.5f, 0.4f));
  body.activate(true);
  for (int n = 0; n < 20; ++n) drawFrame();

  restartRace();
  ASSERT_EQ(flow.gameState, GameState::Countdown);
  const std::vector<unsigned char> afterTurn = drawFrame();
  restartRace();
  const std::vector<unsigned char> still = drawFrame();
  std::size_t over = 0;
  int largest = 0;
  for (std::size_t i = 0; i < afterTurn.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(afterTurn[i + c] - still[i + c]));
    largest = std::max(largest, worst);
    over += worst > 2;
  }
  EXPECT_LE(over, static_cast<std::size_t>(WIDTH * HEIGHT / 100)) << "largest " << largest;
  std::printf("restart: %zu pixels over 2, largest %d\n", over, largest);
}

}  // namespace
