// The pilot's races in the real game loop on the test platform: the attract mode's demo
// after half a minute without a key in the main menu, its end at any key or at the
// finish with nothing filed, and the benchmark's race that keys and focus do not stop.
#include <AL/al.h>
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "flow/menu_music.hpp"
#include "flow/pilot_flow.hpp"
#include "gl_context.hpp"
#include "pilot/race_pilot.hpp"
#include "platform/key_codes.hpp"
#include "race_on_test_platform.hpp"
#include "sound/sound_source.hpp"

namespace {

class PilotedRaces : public RaceOnTestPlatform {
 protected:
  void SetUp() override {
    useLevels({std::string(SF_FIXTURES_DIR) + "/race/quick.txt", std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
    dataBefore = testsupport::readFile(testDir() + "/gamedata.txt");
    flow = FlowVariables();
    clock->setTime(1000.0);
    // The menu music plays, as after start-up.
    if (!app.sound->musicLoaded) startMenuMusic();
    // Nothing here reads the frames' pixels.
    testsupport::skipPixelFilling(true);
  }
  void TearDown() override {
    testsupport::skipPixelFilling(false);
    RaceOnTestPlatform::TearDown();
    flow = FlowVariables();
  }

  void pass(double seconds) {
    clock->advance(seconds);
    mainLoopPass();
  }
  // Main menu frames (two a second, as the menu draws them) until something else runs;
  // returns the seconds they took.
  double menuUntilDemo() {
    const double start = clock->getTime();
    while (flow.gameState == GameState::MainMenu && clock->getTime() - start < 60.0) pass(0.5);
    return clock->getTime() - start;
  }
  // The countdown in half-second frames, then racing frames of 1/10 s.
  void toRacing() {
    for (int i = 0; i < 20 && flow.gameState != GameState::Racing; ++i) pass(0.5);
    ASSERT_EQ(flow.gameState, GameState::Racing);
  }
  // One frame drawn in full: the pixels of the HUD's grey text where the demo's line stands.
  int demoLinePixels() {
    testsupport::skipPixelFilling(false);
    pass(0.1);
    std::vector<unsigned char> rgb(360 * 40 * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(400, 30, 360, 40, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    testsupport::skipPixelFilling(true);
    int grey = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
      grey += std::abs(rgb[i] - 204) <= 3 && std::abs(rgb[i + 1] - 204) <= 3 && std::abs(rgb[i + 2] - 204) <= 3;
    }
    return grey;
  }
  // The first main menu frame after a demo: the pilot leaves, the menu music plays again,
  // and nothing of the demo is left.
  void expectBackInTheMenu() {
    ASSERT_EQ(flow.gameState, GameState::MainMenu);
    EXPECT_FALSE(raceExists());
    pass(0.5);
    EXPECT_EQ(flow.gameState, GameState::MainMenu);
    EXPECT_EQ(flow.pilotRole, PilotRole::None);
    ASSERT_TRUE(app.sound->musicLoaded);
    ALint music = 0;
    alGetSourcei(app.sound->musicSource->source, AL_SOURCE_STATE, &music);
    EXPECT_EQ(music, AL_PLAYING) << "the menu music";
    expectNothingFiled();
  }
  void expectNothingFiled() {
    EXPECT_EQ(testsupport::readFile(testDir() + "/gamedata.txt"), dataBefore);
    for (const auto& list : app.gameData->highscores) EXPECT_TRUE(list.empty());
    struct stat folder;
    EXPECT_NE(stat((testDir() + "/ghosts").c_str(), &folder), 0) << "a ghost or splits file was written";
  }

  std::string dataBefore;
};

TEST_F(PilotedRaces, HalfAMinuteWithoutAKeyStartsADemoThatAnyKeyEndsAndNothingElse) {
  // Twenty seconds of menu, then a key that does nothing there: the half minute starts afresh.
  for (int i = 0; i < 40; ++i) pass(0.5);
  ASSERT_EQ(flow.gameState, GameState::MainMenu);
  clock->tap('X');
  pass(0.5);
  ASSERT_EQ(flow.gameState, GameState::MainMenu);
  EXPECT_DOUBLE_EQ(menuUntilDemo(), ATTRACT_IDLE_SECONDS);
  EXPECT_EQ(flow.pilotRole, PilotRole::Demo);
  EXPECT_EQ(flow.levelIndex, 0);
  const Button* selected = app.mainMenu->selectedControl();

  toRacing();
  ASSERT_TRUE(raceExists());
  const float start = race->ship->rigidBody->getCenterOfMassPosition().z();
  for (int i = 0; i < 20; ++i) pass(0.1);
  ASSERT_EQ(flow.gameState, GameState::Racing);
  ASSERT_TRUE(race->pilot);
  EXPECT_GT(race->pilot->autopilot().progress(), 5.0f);
  EXPECT_GT(race->ship->rigidBody->getCenterOfMassPosition().z(), start + 5.0f) << "the pilot flies";
  EXPECT_GT(demoLinePixels(), 100) << "the demo says so";

  // Down would move the menu's selection; here it only ends the demo.
  clock->tap(keys::DOWN);
  pass(0.1);
  pass(0.1);
  expectBackInTheMenu();
  EXPECT_EQ(app.mainMenu->selectedControl(), selected);
  // The menu stays for another half minute; the next demo takes the next level.
  EXPECT_DOUBLE_EQ(menuUntilDemo(), ATTRACT_IDLE_SECONDS);
  EXPECT_EQ(flow.levelIndex, 1);
}

// Flown to the finish, a demo or benchmark race files no time, no ghost and no splits.
TEST_F(PilotedRaces, APilotedRaceFlownToTheFinishFilesNothingAndReturnsToTheMenu) {
  for (PilotRole role : {PilotRole::Demo, PilotRole::Benchmark}) {
    SCOPED_TRACE(role == PilotRole::Demo ? "demo" : "benchmark");
    flow = FlowVariables();
    if (role == PilotRole::Demo) {
      menuUntilDemo();
    } else {
      startPilotedRace(0, role);
    }
    ASSERT_EQ(flow.pilotRole, role);
    toRacing();
    std::set<GameState> seen;
    for (int i = 0; i < 600 && flow.gameState != GameState::MainMenu; ++i) {
      pass(0.1);
      seen.insert(flow.gameState);
    }
    EXPECT_EQ(seen.count(GameState::EnterName), 1u) << "the finish was reached";
    EXPECT_EQ(seen.count(GameState::GameOver), 0u);
    if (role == PilotRole::Demo) {
      expectBackInTheMenu();
    } else {
      expectNothingFiled();
    }
  }
}

// Menus that a player's race silenced stay silent after a demo; menus with their music get it back.
TEST_F(PilotedRaces, ADemoLeavesTheMenuMusicAsItFoundIt) {
  for (bool musicBefore : {false, true}) {
    SCOPED_TRACE(musicBefore ? "menu music playing" : "menus silenced by a race");
    if (musicBefore && !app.sound->musicLoaded) startMenuMusic();
    if (!musicBefore) app.sound->releaseMusic();
    flow = FlowVariables();
    menuUntilDemo();
    ASSERT_EQ(flow.pilotRole, PilotRole::Demo);
    toRacing();
    clock->tap('X');
    pass(0.1);
    pass(0.1);
    ASSERT_EQ(flow.gameState, GameState::MainMenu);
    pass(0.5);
    EXPECT_EQ(flow.pilotRole, PilotRole::None);
    EXPECT_EQ(app.sound->musicLoaded, musicBefore);
  }
}

TEST_F(PilotedRaces, AStuckDemoEndsAfterItsPilotGetsNoFurtherAndLeavesNothingBehind) {
  menuUntilDemo();
  toRacing();
  for (int i = 0; i < 10; ++i) pass(0.1);
  ASSERT_TRUE(race->pilot);
  // Held where it is: the pilot gets no further along the course.
  const btVector3 at = race->ship->rigidBody->getCenterOfMassPosition();
  const double heldFrom = clock->getTime();
  while (flow.gameState == GameState::Racing && clock->getTime() - heldFrom < 30.0) {
    placeShip(at.x(), at.y(), at.z());
    pass(0.5);
  }
  // The last steps forward may come in the first held frames.
  EXPECT_GT(clock->getTime() - heldFrom, RacePilot::STUCK_SECONDS);
  EXPECT_LE(clock->getTime() - heldFrom, RacePilot::STUCK_SECONDS + 2.0);
  expectBackInTheMenu();
}

TEST_F(PilotedRaces, TheBenchmarkRaceFliesOnThroughKeysAndLostFocus) {
  startPilotedRace(0, PilotRole::Benchmark);
  toRacing();
  clock->tap(keys::ESC);
  pass(0.1);
  EXPECT_EQ(flow.gameState, GameState::Racing) << "Esc would pause a player's race";
  clock->setFocused(false);
  pass(0.1);
  clock->setFocused(true);
  EXPECT_EQ(flow.gameState, GameState::Racing) << "a player's race pauses without the focus";
  EXPECT_LT(demoLinePixels(), 10) << "no demo line over the benchmark";
  EXPECT_EQ(flow.pilotRole, PilotRole::Benchmark);
  ASSERT_TRUE(race->pilot);

  endPilotedRace();
  pass(0.1);
  EXPECT_EQ(flow.gameState, GameState::MainMenu);
  EXPECT_FALSE(raceExists());
  expectNothingFiled();
}

}  // namespace
