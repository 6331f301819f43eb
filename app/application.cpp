// Entry sequence of the game: opens the window, initialises the libraries, builds
// the camera matrices, runs the main loop and shuts everything down in order.
#include "app/application.hpp"

#include <GL/glew.h>
#include <IL/il.h>

#include <cstdio>
#include <cstring>

#include "app/game_flow.hpp"
#include "app/keyboard.hpp"
#include "foundation/frame_context.hpp"
#include "platform/key_codes.hpp"
#include "platform/window.hpp"

bool fullscreenRequested(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    // A null entry is skipped, since strcmp may not be given one.
    if (argv[i] && std::strcmp(argv[i], "-f") == 0) return true;
  }
  return false;
}

void handleQuitRequest() {
  const bool keys = platform::getKey(keys::ESC) == KEY_PRESS && platform::getKey(keys::LALT) == KEY_PRESS &&
                    platform::getKey(keys::LCTRL) == KEY_PRESS;
  // Left Ctrl, left Alt and Esc held together ask to quit, and so does a closed window. With the
  // window open and one of the three keys up, nothing happens.
  if (!keys && platform::getWindowParam(platform::OPENED) != 0) return;
  switch (flow.gameState) {
    case GameState::MainMenu:
    case GameState::Credits:
    case GameState::LevelSelect:
    case GameState::Highscores:
      flow.running = false;
      break;
    case GameState::Racing:
    case GameState::Paused:
    case GameState::EnterName:
    case GameState::GameOver:
    case GameState::Help:
      // Leaving a race only changes the state, so the loop keeps running and the frame driver
      // still sees Quit. If the keys stay down, the next pass lands in the default branch and does
      // nothing.
      flow.gameState = GameState::Quit;
      break;
    default:  // transition states pass on by themselves within a few frames
      break;
  }
}

namespace {

void buildCameraMatrices() {
  // The aspect ratio 1.3333334 is that of the 1024 x 768 viewport set in runGame (1024 / 768), so
  // the two must change together.
  frame.projection = Matrix4::perspective(60.0f, 1.3333334f, 2.0f, 200.0f);
  frame.cameraOrbit = Matrix4::scalar(1.0f);
  frame.cameraOffset = Matrix4::translate(Matrix4::scalar(1.0f), Vector3{0.0f, -0.75f, -3.5f});
  frame.lastViewProjection = Matrix4::multiply(frame.cameraOffset, frame.projection);
  frame.viewProjectionInverse = frame.lastViewProjection;
}

}  // namespace

int runGame(int argc, char** argv) {
  platform::WindowSpec spec;
  spec.mode = fullscreenRequested(argc, argv) ? platform::WindowMode::Fullscreen : platform::WindowMode::Windowed;

  platform::init();
  platform::enable(platform::STICKY_KEYS);
  if (!platform::openWindow(spec)) {
    std::fprintf(stderr, "Fenster konnte nicht erstellt werden\n");
    platform::terminate();
    return 1;
  }
  glewExperimental = GL_TRUE;  // core entry points on every profile
  // GLEW looks its entry points up in the current OpenGL context, so the window has to be open
  // first, and no newer GL call may come before this.
  if (glewInit() != GLEW_OK) {
    std::fprintf(stderr, "GLEW konnte nicht initialisiert werden");
    platform::terminate();
    return 1;
  }
  glGetError();  // glewInit may leave GL_INVALID_ENUM behind on some profiles

  glViewport(0, 0, 1024, 768);
  buildCameraMatrices();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  ilInit();
  platform::setKeyCallback(keyCallback);

  // A cleared flow.running is noticed only here, so the pass in progress is finished first.
  while (flow.running) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frameDriver();
    platform::swapBuffers();
    pollKeys();
    handleQuitRequest();
  }

  platform::terminate();
  return 0;
}
