// Ten races in a row in the real game, every shipped level and every way out of a
// race (pause menu, finish with a name, game over and retry, help and quit request):
// once every level has been raced, further races leave no GL object and no heap
// memory behind. In the sanitizer build LeakSanitizer checks the whole run at exit.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "flow/application.hpp"
#include "flow/game_flow.hpp"
#include "flow/options_screen.hpp"
#include "game_process.hpp"
#include "game_start.hpp"
#include "gl_context.hpp"
#include "objects/raumschiff.hpp"
#include "platform/key_codes.hpp"
#include "platform/test_platform.hpp"
#include "race/race.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Live GL objects of each kind, found by asking every name up to the highest one the
// driver has handed out so far.
struct GlObjects {
  std::array<int, 6> counts{};  // textures, buffers, frame buffers, render buffers, vertex arrays, programs+shaders

  static GlObjects census() {
    GlObjects result;
    GLuint probe = 0;
    glGenTextures(1, &probe);
    glDeleteTextures(1, &probe);
    const GLuint textures = probe;
    glGenBuffers(1, &probe);
    glDeleteBuffers(1, &probe);
    const GLuint buffers = probe;
    glGenFramebuffers(1, &probe);
    glDeleteFramebuffers(1, &probe);
    const GLuint framebuffers = probe;
    glGenRenderbuffers(1, &probe);
    glDeleteRenderbuffers(1, &probe);
    const GLuint renderbuffers = probe;
    glGenVertexArrays(1, &probe);
    glDeleteVertexArrays(1, &probe);
    const GLuint arrays = probe;
    probe = glCreateProgram();
    glDeleteProgram(probe);
    const GLuint programs = probe;
    for (GLuint name = 1; name < textures + 64; ++name) result.counts[0] += glIsTexture(name) ? 1 : 0;
    for (GLuint name = 1; name < buffers + 64; ++name) result.counts[1] += glIsBuffer(name) ? 1 : 0;
    for (GLuint name = 1; name < framebuffers + 64; ++name) result.counts[2] += glIsFramebuffer(name) ? 1 : 0;
    for (GLuint name = 1; name < renderbuffers + 64; ++name) result.counts[3] += glIsRenderbuffer(name) ? 1 : 0;
    for (GLuint name = 1; name < arrays + 64; ++name) result.counts[4] += glIsVertexArray(name) ? 1 : 0;
    for (GLuint name = 1; name < programs + 64; ++name) {
      result.counts[5] += (glIsProgram(name) || glIsShader(name)) ? 1 : 0;
    }
    return result;
  }

  std::string text() const {
    std::ostringstream out;
    out << counts[0] << " textures, " << counts[1] << " buffers, " << counts[2] << " frame buffers, " << counts[3]
        << " render buffers, " << counts[4] << " vertex arrays, " << counts[5] << " programs and shaders";
    return out.str();
  }
};

class RaceRepeat : public ::testing::Test {
 protected:
  void SetUp() override {
    // The software rasterizer's threads keep a pool of frames in flight that grows when
    // they fall behind, as they do beside other tests: rasterizing on this thread keeps
    // the driver's own memory out of the heap census.
    setenv("LP_NUM_THREADS", "0", 1);
    testing::internal::CaptureStdout();
    int code = 0;
    clock = &testsupport::startGame(code, 50.0);
    ASSERT_EQ(code, 0);
    // The shipped level list, saved at the end into a file of this test's own.
    app.gameData->filePath = testsupport::ownTempDir() + "race_repeat_gamedata.txt";
    testing::internal::GetCapturedStdout();
    ASSERT_GT(levelCount(), 0);
    // GL objects and heap are counted here, never pixels.
    testsupport::skipPixelFilling(true);
    // A filed race leaves a ghost that later races on its level would draw: a second
    // ship in their frames, which moves the driver's per-frame memory by megabytes from
    // race to race (up and down, within a bound) and hides what this test looks for.
    // The ghost's own objects are counted in the ghost race test.
    app.settings.setBool(setting::GHOST, false);
  }

  void pass(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      mainLoopPass();
      clock->advance(kFrame);
    }
  }

  void key(int code) {
    clock->tap(code);
    pass();
  }

  // Moves the selection of a button menu to `id` (menus keep their selection).
  void select(ButtonMenu& menu, const std::string& id) {
    for (int i = 0; i < 6; ++i) {
      Button* selected = menu.selectedControl();
      if (selected && selected->id == id) return;
      key(keys::DOWN);
    }
    FAIL() << "no button " << id;
  }

  // From Loading through the countdown into a third of a second of racing with thrust.
  void raceFor(int level) {
    flow.levelIndex = level;
    flow.gameMode = GameMode::SingleRace;
    flow.gameState = GameState::Loading;
    pass(2);
    ASSERT_EQ(flow.gameState, GameState::Countdown) << "level " << level;
    pass(2);
    clock->advance(6.01);
    pass();
    ASSERT_EQ(flow.gameState, GameState::Racing);
    clock->press('W');
    pass(20);
    clock->release('W');
    pass();
  }

  // One race, left by the way numbered `way`.
  void race(int level, int way) {
    raceFor(level);
    switch (way % 4) {
      case 0:  // pause menu, back to the main menu
        key(keys::ESC);
        select(*app.breakMenu, "mainmenu");
        key(keys::ENTER);
        break;
      case 1:  // a finish: the name is entered and the time filed
        flow.raceClock.reset(0.0);
        flow.raceClock.pause(50.0 + level);
        flow.gameState = GameState::EnterName;
        flow.cameraFrozen = true;
        app.finishMenu->nameBox.clear();
        for (int letter : {'R', 'E', 'P', 'E', 'A', 'T'}) key(letter);
        key(keys::ENTER);
        break;
      case 2:  // game over, try again (a second build of the same level), then the pause menu
        ::race->ship->energy = 0.0f;
        pass();
        ASSERT_EQ(flow.gameState, GameState::GameOver);
        select(*app.gameOverMenu, "tryagain");
        key(keys::ENTER);
        pass(3);  // race end, loading picture, setup
        ASSERT_EQ(flow.gameState, GameState::Countdown);
        clock->advance(6.01);
        pass();
        key(keys::ESC);
        select(*app.breakMenu, "mainmenu");
        key(keys::ENTER);
        break;
      case 3:  // help screen, back into the race, then the game-over menu's "mainmenu"
        key(keys::F1);
        ASSERT_EQ(flow.gameState, GameState::Help);
        key(keys::ESC);
        ::race->ship->energy = 0.0f;
        pass();
        select(*app.gameOverMenu, "mainmenu");
        key(keys::ENTER);
        break;
    }
    pass();
    ASSERT_EQ(flow.gameState, GameState::MainMenu) << "level " << level << ", way " << way;
    ASSERT_FALSE(raceExists());
  }

  platform::TestBackend* clock = nullptr;
};

TEST_F(RaceRepeat, TenRacesLeaveNothingBehind) {
  testing::internal::CaptureStdout();
  const int levels = levelCount();
  GlObjects settled;
  std::size_t settledHeap = 0, midHeap = 0;
  const int settledAt = std::max(levels, 4) - 1;
  const int midAt = (settledAt + 9) / 2;
  for (int i = 0; i < 10; ++i) {
    race(i % levels, i);
    if (HasFatalFailure()) break;
    if (i == settledAt) {
      // Every level and every way out seen once: whatever is cached is cached now.
      settled = GlObjects::census();
      settledHeap = testsupport::heapInUse();
    }
    if (i == midAt) {
      midHeap = testsupport::heapInUse();
    }
  }
  const GlObjects after = GlObjects::census();
  const std::size_t heap = testsupport::heapInUse();
  const std::string log = testing::internal::GetCapturedStdout();

  EXPECT_EQ(after.text(), settled.text());
  // Allocator and driver bookkeeping may move a little, and the driver may fill a cache
  // of its own once, at a moment that depends on timing; a race's worth of objects is
  // megabytes (buffers, meshes, bodies) and would grow the heap in both stretches.
  const double firstGrowth = static_cast<double>(midHeap) - static_cast<double>(settledHeap);
  const double secondGrowth = static_cast<double>(heap) - static_cast<double>(midHeap);
  EXPECT_LT(std::min(firstGrowth, secondGrowth), 256.0 * 1024.0)
      << "heap after the settled races: " << settledHeap << " bytes, after race " << midAt + 1 << ": " << midHeap
      << ", after ten: " << heap;
  EXPECT_EQ(log.find("GL:"), std::string::npos);

  // The whole run ends as the game does; the sanitizer build checks for leaks after it.
  flow.running = false;
  shutDown();
  const std::string saved = [] {
    std::ifstream in(testsupport::ownTempDir() + "race_repeat_gamedata.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  EXPECT_NE(saved.find(";REPEAT;"), std::string::npos) << saved;
}

}  // namespace
