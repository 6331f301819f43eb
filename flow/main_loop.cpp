// One pass of the main loop, and the quit request it ends with.
#include "flow/main_loop.hpp"

#include <GL/glew.h>

#include "flow/flow_state.hpp"
#include "flow/game_flow.hpp"
#include "flow/gamepad.hpp"
#include "flow/keyboard.hpp"
#include "flow/running_race.hpp"
#include "flow/transitions.hpp"
#include "platform/key_codes.hpp"
#include "platform/quit_signals.hpp"
#include "foundation/frame_context.hpp"
#include "platform/window.hpp"
#include "race/race.hpp"
#include "render/pass_timer.hpp"
#include "render/screen_target.hpp"
#include "render/texture_loader.hpp"

Matrix4 raceProjection(const ScreenLayout& screen) {
  return Matrix4::perspective(screen.verticalFieldOfView(60.0f), screen.aspect(), 2.0f, 200.0f);
}

void followScreenSize() {
  int width = 0;
  int height = 0;
  platform::getFramebufferSize(width, height);
  const ScreenLayout layout = screenLayout(width, height);
  if (layout.width == frame.screen.width && layout.height == frame.screen.height) return;
  frame.screen = layout;
  frame.projection = raceProjection(layout);
  if (race) race->fitScreen();
}

void handleQuitRequest() {
  // Every key is asked each frame: with sticky keys a released modifier that is never
  // asked keeps reading as down, and would turn a later plain function key into Ctrl+Alt.
  const bool esc = platform::getKey(keys::ESC) == KEY_PRESS;
  const bool alt = platform::getKey(keys::LALT) == KEY_PRESS;
  const bool ctrl = platform::getKey(keys::LCTRL) == KEY_PRESS;
  const bool keys = esc && alt && ctrl;
  // A desktop logout or a terminal's Ctrl+C asks as the keys do, so the game saves and
  // shuts down in order.
  if (!keys && !platform::quitSignalled() && platform::getWindowParam(platform::OPENED) != 0) return;
  if (isMenuScreen(flow.gameState)) {
    flow.running = false;
    return;
  }
  switch (flow.gameState) {
    case GameState::EnterName:
      keepFinishedRaceOnQuit(platform::quitSignalled());
      quitGame(false);
      break;
    case GameState::Racing:
    case GameState::Paused:
    case GameState::GameOver:
    case GameState::Help:
      quitGame(false);
      break;
    default:  // transition states pass on by themselves within a few frames
      break;
  }
}

namespace {

// The still menu screens need not be redrawn more than a few times a second (a key
// press shows at once): on software rendering they would otherwise keep a core busy.
double frameRateLimit(GameState state) {
  // The credits roll.
  return isMenuScreen(state) && state != GameState::Credits ? 2.0 : 0.0;
}

}  // namespace

void mainLoopPass() {
  followScreenSize();
  platform::setFrameRateLimit(frameRateLimit(flow.gameState));
  // The whole screen is cleared (the viewport does not limit a clear), so what the
  // design space leaves at the sides stays black; everything is laid out in it but the
  // race's picture, which fills the screen.
  useViewport(frame.screen.design);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  frameDriver();
  PassTimer::mark("swap");
  platform::swapBuffers();
  // Once the menu is on screen, where nobody waits for it.
  if (flow.gameState == GameState::MainMenu) TextureLoader::warmUp();
  handleKeyEvents();
  handlePad();
  pollKeys();
  pauseOnFocusLoss();
  handleQuitRequest();
}

