// Every shipped level raced from the main menu to the filed highscore in the real game
// loop, with the test pilot at the controls and the game's own clock driven by the test.
//
// How the pilot flies (pilot/autopilot.cpp): it samples the course of the built
// tubes every unit of length (the meshed points of each tube, and a cubic across each gap
// that leaves one tube along its end direction and enters the next along its start
// direction), moves that line aside around every obstacle and sun within reach, and plans
// a speed along it from the bends, the room in the tube and the braking distance. Each
// frame it finds the nearest point of the line, chases a point some way ahead, and points
// the nose where the velocity must change (thrust only pushes along the nose), with a
// rate-damped on/off rule for pitch, yaw and roll; it presses accelerate when more thrust
// is wanted and brake when too fast. Only Raumschiff's steering operations are called,
// at the point of the frame where the game polls the held keys.
//
// The game's clock is the test's: frames last 1/10 s of game time, so the physics runs
// its six fixed 1/60 s steps per frame and the pilot steers ten times a second, as on a
// slow machine; the countdown runs in 1/2 s frames. The flight is drawn with the look
// made plain (post-processing, blending and mipmaps off, nearest texels) and with the
// pixel filling skipped; the full look and the full picture return for the frames
// before the picture.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "flow/application.hpp"
#include "flow/game_flow.hpp"
#include "foundation/debug_switches.hpp"
#include "game_process.hpp"
#include "game_start.hpp"
#include "gl_context.hpp"
#include "objects/raumschiff.hpp"
#include "pilot/autopilot.hpp"
#include "platform/key_codes.hpp"
#include "platform/test_platform.hpp"
#include "race/hud.hpp"
#include "race/race.hpp"
#include "save/game_data_store.hpp"
#include "screenshot.hpp"
#include "track/level.hpp"

namespace {

using testsupport::readFile;

constexpr double kFrame = 1.0 / 10.0;
constexpr double kCountdownFrame = 0.5;
// Race seconds without new progress on the course that count as stuck.
constexpr float kStuckSeconds = 20.0f;
const char* const kPilotName = "PILOT";

struct ShippedLevel {
  int index;
  std::string path;
  std::string name;
};

// Failure messages name the level.
void PrintTo(const ShippedLevel& level, std::ostream* out) { *out << level.name; }

std::vector<ShippedLevel> shippedLevels() {
  GameDataStore store(SF_SOURCE_DIR "/data/gamedata/gamedata.txt");
  std::vector<ShippedLevel> levels;
  for (std::size_t i = 0; i < store.levels.size(); ++i) {
    levels.push_back({static_cast<int>(i), store.levels[i].path, store.levels[i].name});
  }
  return levels;
}

std::string testName(const testing::TestParamInfo<ShippedLevel>& info) {
  std::string name;
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// The picture of the last frame, as a PNG; returns the share of pixels that are not
// near black.
float savePicture(const std::string& path) {
  const std::vector<unsigned char> rgba = testsupport::backBufferPixels();
  testsupport::savePicture(path, rgba);
  std::size_t lit = 0;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    if (rgba[i] + rgba[i + 1] + rgba[i + 2] > 60) ++lit;
  }
  return static_cast<float>(lit) / (1024.0f * 768.0f);
}

class AutopilotRace : public testing::TestWithParam<ShippedLevel> {
 protected:
  void SetUp() override {
    flow = FlowVariables();
    testing::internal::CaptureStdout();
    int code = 0;
    clock = &testsupport::startGame(code, 1000.0);
    ASSERT_EQ(code, 0);
    testing::internal::GetCapturedStdout();
    // The game files its times into a copy of the shipped game data file, never into
    // the runtime directory's own.
    dataPath = testsupport::ownTempDir() + "autopilot_gamedata_" + testName({GetParam(), 0}) + ".txt";
    std::ofstream(dataPath, std::ios::binary) << readFile(SF_SOURCE_DIR "/data/gamedata/gamedata.txt");
    deleteMenusAndPictures();
    app.gameData = std::make_unique<GameDataStore>(dataPath);
    createMenusAndPictures();
    // The level list shows only the first levels of the file (five): a level further
    // down is moved to the top of the copy. Times are filed by path, not by place.
    row = GetParam().index;
    // Its last row is the course of the day.
    if (row >= static_cast<int>(app.timeAttackMenu->controls.size()) - 1) {
      GameDataStore& store = *app.gameData;
      std::rotate(store.levels.begin(), store.levels.begin() + row, store.levels.begin() + row + 1);
      std::rotate(store.highscores.begin(), store.highscores.begin() + row, store.highscores.begin() + row + 1);
      ASSERT_TRUE(store.save());
      deleteMenusAndPictures();
      createMenusAndPictures();
      row = 0;
    }
    shipped = std::make_unique<GameDataStore>(dataPath);
    switches = debugSwitches;
  }

  void TearDown() override {
    debugSwitches = switches;
    if (app.gameData) {
      if (raceExists()) tearDownRace();
      shutDown();
    }
  }

  void pass(double seconds = kFrame) {
    mainLoopPass();
    clock->advance(seconds);
  }
  void press(int key) {
    clock->tap(key);
    pass();
  }

  // Most of a frame's cost on a software renderer is filling pixels: the flight is drawn
  // with the debug switches that make it cheaper and change nothing but the look, and
  // with the pixel filling skipped, as nothing reads those frames' pixels.
  void plainLook(bool plain) {
    debugSwitches = switches;
    testsupport::skipPixelFilling(plain);
    if (!plain) return;
    debugSwitches.hdrOff = true;
    debugSwitches.motionBlurOff = true;
    debugSwitches.transparencyOff = true;
    debugSwitches.mipmapMode = 2;
    debugSwitches.textureMode = 2;
  }

  platform::TestBackend* clock = nullptr;
  std::string dataPath;
  int row = 0;  // the level's place in the copy's level list
  std::unique_ptr<GameDataStore> shipped;  // the file as it was before the race
  DebugSwitches switches;
};

TEST_P(AutopilotRace, FinishesFromTheMainMenuAndFilesTheTime) {
  const ShippedLevel& level = GetParam();
  const std::string where = level.name + " (" + level.path + ")";

  // Main menu: the second button is the time attack; then the level in the list.
  ASSERT_EQ(flow.gameState, GameState::MainMenu);
  press(keys::DOWN);
  press(keys::ENTER);
  ASSERT_EQ(flow.gameState, GameState::LevelSelect);
  for (int i = 0; i < row; ++i) press(keys::DOWN);
  press(keys::ENTER);
  ASSERT_EQ(flow.gameState, GameState::Loading);
  testing::internal::CaptureStdout();
  pass();  // the loading picture
  pass();  // the race is built
  const std::string setupLines = testing::internal::GetCapturedStdout();
  ASSERT_EQ(flow.gameState, GameState::Countdown) << setupLines;
  ASSERT_TRUE(race->ship && race->ship->rigidBody);
  ASSERT_EQ(race->level->path, level.path);

  Autopilot pilot(*race->level, *race->ship);
  // The plain look for the flight; the full look returns for the frames before the picture.
  plainLook(true);
  while (flow.gameState == GameState::Countdown) {
    mainLoopPass();
    if (flow.gameState == GameState::Countdown) clock->advance(kCountdownFrame);
  }
  ASSERT_EQ(flow.gameState, GameState::Racing);

  const float pictureAt = 0.4f * pilot.courseLength();
  bool pictureTaken = false;
  int frames = 0;
  float lowestEnergy = race->ship->energy, scrapedSeconds = 0.0f;
  float bestProgress = 0.0f;
  double lastProgressTime = clock->getTime();
  std::string failure;
  // SF_AUTOPILOT_TRACE=1 prints the flight every 20 frames.
  const bool trace = std::getenv("SF_AUTOPILOT_TRACE") != nullptr;
  testing::internal::CaptureStdout();
  while (flow.gameState == GameState::Racing) {
    const double step = kFrame;
    const float energy = race->ship->energy;
    clock->advance(step);
    mainLoopPass();
    ++frames;
    if (flow.gameState != GameState::Racing) break;
    if (race->ship->energy < energy) scrapedSeconds += static_cast<float>(step);
    lowestEnergy = std::min(lowestEnergy, race->ship->energy);
    pilot.steer(*race->ship);
    if (trace && frames % 20 == 0) {
      std::fprintf(stderr, "%7.2f s  %5d frames  %6.0f units %s  speed %5.1f  energy %5.1f  thrust %s\n",
                   currentRaceTime(clock->getTime()), frames, pilot.progress(),
                   pilot.describe(pilot.progress()).c_str(), race->ship->rigidBody->getLinearVelocity().length(),
                   race->ship->energy, race->ship->engineOn ? "on" : "off");
    }

    if (!pictureTaken && pilot.progress() > pictureAt - 40.0f) {
      plainLook(false);
    }
    if (!pictureTaken && pilot.progress() > pictureAt) {
      const std::string picture = testsupport::ownTempDir() + "autopilot_" + testName({level, 0}) + ".png";
      const float lit = savePicture(picture);
      std::fprintf(stderr, "%s: picture of the race %s: %s\n", level.name.c_str(),
                   pilot.describe(pilot.progress()).c_str(), picture.c_str());
      EXPECT_GT(lit, 0.05f) << "the race picture is nearly black: " << picture;
      pictureTaken = true;
      plainLook(true);
    }

    if (pilot.progress() > bestProgress + 1.0f) {
      bestProgress = pilot.progress();
      lastProgressTime = clock->getTime();
    } else if (clock->getTime() - lastProgressTime > kStuckSeconds) {
      failure = "stuck " + pilot.describe(bestProgress);
      break;
    }
  }
  testing::internal::GetCapturedStdout();
  if (flow.gameState == GameState::GameOver) failure = "shield gone " + pilot.describe(pilot.progress());
  std::fprintf(stderr,
               "%s: %s after %.1f s of race time, %d frames, %.0f of %.0f units flown, lowest energy %.1f, "
               "%.1f s scraping the walls\n",
               level.name.c_str(), failure.empty() ? "finished" : failure.c_str(), currentRaceTime(clock->getTime()),
               frames, pilot.progress(), pilot.courseLength(), lowestEnergy, scrapedSeconds);
  ASSERT_EQ(flow.gameState, GameState::EnterName) << where << ": " << failure;
  EXPECT_TRUE(pictureTaken);

  // The name, then Enter: the time is filed and the game returns to the main menu.
  for (const char* c = kPilotName; *c; ++c) press(*c);
  EXPECT_STREQ(app.finishMenu->nameBox.text(), kPilotName);
  press(keys::ENTER);
  ASSERT_EQ(flow.gameState, GameState::RaceEnd);
  pass();
  EXPECT_EQ(flow.gameState, GameState::MainMenu);
  EXPECT_FALSE(raceExists());
  // The clock is the test's: the race lasted exactly its frames.
  EXPECT_NEAR(flow.raceClock.stoppedSeconds(), frames * kFrame, 1e-3) << frames << " frames";
  const int milliseconds = raceMilliseconds(flow.raceClock.stoppedSeconds());
  EXPECT_NEAR(milliseconds, frames * 100, 1);

  // Shutdown writes the file: the time stands among the level's best five, in order,
  // and every other list is as shipped.
  shutDown();
  GameDataStore saved(dataPath);
  ASSERT_EQ(saved.highscores.size(), shipped->highscores.size()) << readFile(dataPath);
  for (std::size_t i = 0; i < saved.highscores.size(); ++i) {
    std::vector<std::pair<std::string, int>> expected;
    for (const HighscoreEntry& e : shipped->highscores[i]) expected.emplace_back(e.playerName, e.milliseconds);
    if (static_cast<int>(i) == row) {
      auto at = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.second > milliseconds; });
      expected.insert(at, {kPilotName, milliseconds});
      if (expected.size() > GameDataStore::MAX_HIGHSCORES) expected.resize(GameDataStore::MAX_HIGHSCORES);
    }
    std::vector<std::pair<std::string, int>> actual;
    for (const HighscoreEntry& e : saved.highscores[i]) actual.emplace_back(e.playerName, e.milliseconds);
    EXPECT_EQ(actual, expected) << saved.levels[i].name;
  }
  const std::string text = readFile(dataPath);
  const std::string line = level.path + ";" + kPilotName + ";" + std::to_string(milliseconds) + "\n";
  const auto& ranked = saved.highscores[static_cast<std::size_t>(row)];
  const bool filed =
      std::any_of(ranked.begin(), ranked.end(), [](const HighscoreEntry& e) { return e.playerName == kPilotName; });
  EXPECT_EQ(text.find(line) != std::string::npos, filed) << text;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, AutopilotRace, testing::ValuesIn(shippedLevels()), testName);

}  // namespace
