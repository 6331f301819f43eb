// Many frames in every lasting game state of the real game, with every debug switch
// taken through its values on the way (by its function key while racing, set directly
// in the other states): no frame leaves an OpenGL error behind, and the game's own
// error reporter prints no "GL:" line. The short transition states are passed through
// once for every shipped level.
//
// The software rasteriser needs a few hundred milliseconds for a race frame, so the
// run inside ./test.sh takes a thousand frames in each menu state and a hundred in each
// race state; SF_SOAK_FRAMES sets the frames of every state (scripts/soak.sh: 1000).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include "flow/application.hpp"
#include "flow/game_flow.hpp"
#include "foundation/debug_switches.hpp"
#include "game_start.hpp"
#include "gl_context.hpp"
#include "objects/bullet_renderer.hpp"
#include "objects/raumschiff.hpp"
#include "platform/key_codes.hpp"
#include "platform/test_platform.hpp"
#include "race/race.hpp"
#include "render/hdr_controller.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Frames per lasting state: SF_SOAK_FRAMES when set, else the default of the state's kind.
int soakFrames(int fallback) {
  const char* text = std::getenv("SF_SOAK_FRAMES");
  const int frames = text ? std::atoi(text) : 0;
  return frames > 0 ? frames : fallback;
}
constexpr int kMenuFrames = 1000;
constexpr int kRaceFrames = 100;

// Console lines of the GL error reporter in a captured log.
std::string glErrorLines(const std::string& log) {
  std::istringstream in(log);
  std::string line, found;
  while (std::getline(in, line)) {
    if (line.rfind("GL:", 0) == 0) found += line + "\n";
  }
  return found;
}

// Every debug switch at one of its values; the 24 combinations of k = 0..23 reach
// every value of every switch, and all four post-processing routes several times.
constexpr int kCombinations = 24;
void applySwitches(int k) {
  static const int physicsModes[] = {0, 8, 9, 10};
  DebugSwitches& s = debugSwitches;
  s.motionBlurOff = (k & 1) != 0;
  s.hdrOff = (k & 2) != 0;
  s.drawArrays = (k & 4) != 0;
  s.cullingOff = (k & 8) != 0;
  s.transparencyOff = (k & 16) != 0;
  s.showMessages = k % 3 != 0;
  s.showFrameRate = k % 5 != 0;
  s.textureMode = k % 3;
  s.mipmapMode = (k / 3) % 3;
  bulletRenderer.physicsDebugMode = physicsModes[k % 4];
  s.splineLines = (k / 4) % 2 != 0;
  s.wireframe = k % 7 == 6;
  glPolygonMode(GL_FRONT_AND_BACK, s.wireframe ? GL_LINE : GL_FILL);
  if (race->hdr) race->hdr->showGlow = k % 6 == 5;
}

class GlErrorSoak : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::internal::CaptureStdout();
    int code = 0;
    clock = &testsupport::startGame(code);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << log;
    EXPECT_EQ(glErrorLines(log), "");
    ASSERT_GT(levelCount(), 0) << "no levels in the shipped game data file";
    // Only GL errors are looked for here, never pixels.
    testsupport::skipPixelFilling(true);
  }

  void SetUp() override {
    setFrames(kRaceFrames);

    flow = FlowVariables();
    debugSwitches = DebugSwitches();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    clock->setTime(100.0);
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  void TearDown() override {
    if (raceExists()) tearDownRace();
    debugSwitches = DebugSwitches();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  }

  void setFrames(int fallback) {
    frames = soakFrames(fallback);
    every = std::max(1, frames / kCombinations);
  }

  // One main-loop pass; remembers the first pass that leaves a GL error pending.
  void pass(double seconds = kFrame) {
    mainLoopPass();
    clock->advance(seconds);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR && firstError.empty()) {
      std::ostringstream where;
      where << "GL error 0x" << std::hex << error << std::dec << " after frame " << frameNumber << " in state "
            << static_cast<int>(flow.gameState);
      firstError = where.str();
    }
    ++frameNumber;
  }

  // `frames` passes in `state`; `beforeFrame` may press keys or change switches.
  void soak(GameState state, const std::function<void(int)>& beforeFrame, double seconds = kFrame) {
    ASSERT_EQ(flow.gameState, state);
    firstError.clear();
    testing::internal::CaptureStdout();
    int stayed = 0;
    for (int i = 0; i < frames; ++i) {
      beforeFrame(i);
      pass(seconds);
      if (flow.gameState == state) ++stayed;
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(stayed, frames) << "the state changed during the soak";
    EXPECT_EQ(firstError, "");
    EXPECT_EQ(glErrorLines(log), "");
  }

  // Loading and setup of the level, up to the countdown.
  void startRace(int level) {
    flow.levelIndex = level;
    flow.gameMode = GameMode::SingleRace;
    flow.gameState = GameState::Loading;
    testing::internal::CaptureStdout();
    pass();
    pass();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(flow.gameState, GameState::Countdown) << log;
    EXPECT_EQ(firstError, "");
    EXPECT_EQ(glErrorLines(log), "");
  }

  void toRacing() {
    clock->advance(6.01);
    pass();
    ASSERT_EQ(flow.gameState, GameState::Racing);
  }

  // Keeps the ship alive, so that the race stays in its state for the whole soak.
  static void topUpEnergy() {
    if (race->ship) race->ship->energy = 100.0f;
  }

  // Every switch combination in turn over the soak; the menu keys of the state tapped in between.
  std::function<void(int)> rotateSwitches(std::initializer_list<int> menuKeys = {}) {
    std::vector<int> keys(menuKeys);
    return [this, keys](int i) {
      if (i % every == 0) applySwitches(i / every);
      if (!keys.empty() && i % every == every / 2) clock->tap(keys[(i / every) % keys.size()]);
      topUpEnergy();
    };
  }

  static platform::TestBackend* clock;
  std::string firstError;
  int frameNumber = 0;
  int frames = 0;
  int every = 1;  // frames per switch combination
};

platform::TestBackend* GlErrorSoak::clock = nullptr;

TEST_F(GlErrorSoak, MenuScreens) {
  setFrames(kMenuFrames);
  struct Screen {
    GameState state;
    std::vector<int> keys;
  } screens[] = {
      {GameState::MainMenu, {keys::DOWN, keys::DOWN, keys::UP, 'X'}},
      {GameState::Credits, {keys::UP, keys::F3}},
      {GameState::LevelSelect, {keys::DOWN, keys::DOWN, keys::UP}},
      {GameState::Highscores, {keys::RIGHT, keys::RIGHT, keys::LEFT}},
      {GameState::Options, {keys::DOWN, keys::DOWN, keys::UP}},
      {GameState::Controls, {keys::DOWN, keys::RIGHT, keys::LEFT}},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(static_cast<int>(screen.state));
    flow.gameState = screen.state;
    flow.creditsStart = static_cast<float>(clock->getTime());
    soak(screen.state, [&](int i) {
      if (i % every == 0) clock->tap(screen.keys[(i / every) % screen.keys.size()]);
    });
  }
}

TEST_F(GlErrorSoak, Countdown) {
  startRace(0);
  // The soak stays inside the six seconds of the countdown.
  soak(GameState::Countdown, rotateSwitches(), 5.5 / frames);
}

TEST_F(GlErrorSoak, RacingWithEveryFunctionKey) {
  startRace(0);
  toRacing();
  // The function keys in turn, each switch through all of its values and back.
  struct Press {
    int key;
    bool ctrlAlt;
  };
  std::vector<Press> presses;
  for (int round = 0; round < 2; ++round) {
    for (int key = keys::F2; key <= keys::F11; ++key) presses.push_back({key, false});
    for (int key : {keys::F4, keys::F4, keys::F5, keys::F5}) presses.push_back({key, false});  // three values each
    for (int key = keys::F1; key <= keys::F6; ++key) presses.push_back({key, true});
  }
  presses.push_back({keys::F1, true});
  const int pressEvery = std::max(1, frames / static_cast<int>(presses.size() + 1));
  // Held keys of the tuning and camera controls, a quarter second at a time.
  const int held[][2] = {{'M', keys::KP_ADD}, {'L', keys::KP_SUBTRACT}, {'G', keys::KP_ADD},
                         {keys::KP_4, 0},     {keys::KP_8, 0},           {keys::KP_5, 0}};
  soak(GameState::Racing, [&](int i) {
    topUpEnergy();
    if (i == 0) clock->press('W');
    if (i == 90) clock->release('W');
    if (i % pressEvery == pressEvery - 1 && i / pressEvery < static_cast<int>(presses.size())) {
      const Press& p = presses[i / pressEvery];
      if (p.ctrlAlt) {
        clock->press(keys::LCTRL);
        clock->press(keys::LALT);
      }
      clock->tap(p.key);
      if (p.ctrlAlt) {
        clock->release(keys::LALT);
        clock->release(keys::LCTRL);
      }
    }
    // Sticky keys: released modifiers read as down once more. Read them here, so that
    // the next plain function key stays plain (sticky_modifier_test shows why).
    if (i % pressEvery == 0) {
      platform::getKey(keys::LCTRL);
      platform::getKey(keys::LALT);
    }
    const int slot = (i / 15) % 12;
    if (slot < 6 && i % 15 == 0) {
      for (int key : held[slot]) {
        if (key) clock->press(key);
      }
    }
    if (slot < 6 && i % 15 == 14) {
      for (int key : held[slot]) {
        if (key) clock->release(key);
      }
    }
  });
  // Each switch key was pressed an even number of times: all back at the start values,
  // which shows that every press reached its switch.
  EXPECT_TRUE(debugSwitches.showFrameRate);
  EXPECT_FALSE(debugSwitches.wireframe);
  EXPECT_EQ(debugSwitches.textureMode, 0);
  EXPECT_EQ(debugSwitches.mipmapMode, 0);
  EXPECT_FALSE(debugSwitches.motionBlurOff);
  EXPECT_FALSE(debugSwitches.hdrOff);
  EXPECT_FALSE(debugSwitches.splineLines);
  EXPECT_EQ(bulletRenderer.physicsDebugMode, 0);
}

TEST_F(GlErrorSoak, Paused) {
  startRace(0);
  toRacing();
  clock->tap(keys::ESC);
  pass();
  soak(GameState::Paused, rotateSwitches({keys::DOWN, keys::DOWN, keys::UP}));
}

TEST_F(GlErrorSoak, Help) {
  startRace(0);
  toRacing();
  clock->tap(keys::F1);
  pass();
  soak(GameState::Help, rotateSwitches({keys::F2, keys::UP}));
}

TEST_F(GlErrorSoak, EnterName) {
  startRace(0);
  toRacing();
  for (int i = 0; i < 30; ++i) pass();
  // As the finish leaves it: the clock stopped, the camera frozen, an empty name box.
  flow.raceClock.reset(0.0);
  flow.raceClock.pause(42.0);
  flow.gameState = GameState::EnterName;
  flow.cameraFrozen = true;
  app.finishMenu->setTime("00:42.00");
  app.finishMenu->nameBox.clear();
  soak(GameState::EnterName,
       rotateSwitches({'A', 'B', keys::SPACE, 'Z', keys::BACKSPACE, 'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O'}));
}

TEST_F(GlErrorSoak, GameOver) {
  startRace(0);
  toRacing();
  race->ship->energy = 0.0f;
  pass();
  soak(GameState::GameOver, [&](int i) {
    if (i % every == 0) applySwitches(i / every);
    if (i % every == every / 2) clock->tap((i / every) % 2 == 0 ? keys::DOWN : keys::UP);
  });
}

// Loading, setup, countdown, racing, pause, race end and back to the main menu, once
// for every shipped level; then a race left through the quit request.
TEST_F(GlErrorSoak, TransitionStatesOnEveryLevel) {
  testing::internal::CaptureStdout();
  for (int level = 0; level < levelCount(); ++level) {
    flow.levelIndex = level;
    flow.gameState = GameState::Loading;
    pass();
    EXPECT_EQ(flow.gameState, GameState::RaceSetup);
    pass();
    EXPECT_EQ(flow.gameState, GameState::Countdown) << level;
    for (int i = 0; i < 10; ++i) pass();
    clock->advance(6.01);
    applySwitches(level);
    for (int i = 0; i < 30; ++i) pass();
    EXPECT_EQ(flow.gameState, GameState::Racing) << level;
    clock->tap(keys::ESC);
    pass();
    // The pause menu keeps its selection from race to race: move to "mainmenu".
    for (int i = 0; i < 4; ++i) {
      Button* selected = app.breakMenu->selectedControl();
      if (selected && selected->id == "mainmenu") break;
      clock->tap(keys::DOWN);
      pass();
    }
    clock->tap(keys::ENTER);
    pass();  // RaceEnd
    pass();
    EXPECT_EQ(flow.gameState, GameState::MainMenu) << level;
    EXPECT_FALSE(raceExists());
  }
  flow.levelIndex = 0;
  flow.gameState = GameState::Loading;
  pass();
  pass();
  clock->advance(6.01);
  pass();
  flow.gameState = GameState::Quit;
  pass();
  EXPECT_FALSE(flow.running);
  EXPECT_FALSE(raceExists());
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(firstError, "");
  EXPECT_EQ(glErrorLines(log), "");
}

}  // namespace
