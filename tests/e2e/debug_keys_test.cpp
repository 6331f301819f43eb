// The physics debug views through the real X server. An X server keeps Ctrl+Alt+F1
// to F6 for switching to a text console, so Ctrl+Shift must reach the game instead:
// Ctrl+Shift+F3 draws the physics wireframe (the tube walls' triangles in green)
// over the race, Ctrl+Shift+F1 turns it off again.
#include <gtest/gtest.h>

#include <string>

#include "game_process.hpp"
#include "screenshot.hpp"

namespace {

using testsupport::GameProcess;
using testsupport::Rgb;
using testsupport::Screenshot;
using testsupport::showsRacing;
using testsupport::waitForPicture;

// Bullet draws resting bodies in pure green; the race's own colours never are.
bool isWireGreen(const Rgb& p) { return p.g > 180 && p.r < 90 && p.b < 90; }
int wirePixels(const Screenshot& shot) { return shot.count(0, 0, 1024, 768, isWireGreen); }

TEST(DebugKeys, CtrlShiftF3DrawsThePhysicsWireframeAndCtrlShiftF1TurnsItOff) {
  const std::string dir = testsupport::copyRuntime(SF_RUNTIME_DIR, "debug_keys");
  GameProcess game(dir + "/streamflight", {}, dir);
  ASSERT_TRUE(game.waitForWindow(30)) << game.err();
  testsupport::raceFirstTimeAttackLevel(game);

  const std::string racing = dir + "/racing.png";
  ASSERT_TRUE(waitForPicture(game, racing, 40, showsRacing)) << "no race: " << racing;
  EXPECT_LT(wirePixels(Screenshot(racing)), 200) << "wireframe green before the key: " << racing;

  game.key("ctrl+shift+F3");
  const std::string wire = dir + "/wireframe.png";
  EXPECT_TRUE(waitForPicture(game, wire, 30, [](const Screenshot& shot) { return wirePixels(shot) > 2000; }))
      << "no physics wireframe after Ctrl+Shift+F3: " << wire;

  game.key("ctrl+shift+F1");
  const std::string off = dir + "/off.png";
  EXPECT_TRUE(waitForPicture(game, off, 30, [](const Screenshot& shot) { return wirePixels(shot) < 200; }))
      << "the wireframe stays after Ctrl+Shift+F1: " << off;

  game.key("ctrl+alt+Escape");
  EXPECT_EQ(game.waitExit(30), 0) << game.err();
  if (!HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
}

}  // namespace
