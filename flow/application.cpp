// Entry sequence of the game: opens the window, initialises the libraries, builds
// the camera matrices, runs the main loop and shuts everything down in order.
#include "flow/application.hpp"

#include <GL/glew.h>
#include <AL/alut.h>
#include <IL/il.h>

#include <cstring>

#include "flow/benchmark.hpp"
#include "flow/command_line.hpp"
#include "flow/course_of_the_day.hpp"
#include "flow/flow_state.hpp"
#include "flow/gamepad.hpp"
#include "flow/menu_music.hpp"
#include "flow/options_screen.hpp"
#include "flow/transitions.hpp"
#include "foundation/console_log.hpp"
#include "foundation/frame_context.hpp"
#include "platform/quit_signals.hpp"
#include "platform/window.hpp"
#include "render/shader_library.hpp"
#include "render/texture_loader.hpp"
#include "save/level_list_merge.hpp"

// Carries the program from command line to exit, with the long-lived objects held in this one
// global. The start goes in order of need: settings, window, OpenGL entry points, sound, shaders,
// then the menus and pictures built on them. After that either the benchmark or the main loop runs
// until it ends. Closing down takes the graphics objects away while the window still exists and
// saves the game data near the end.
AppObjects app;

bool fullscreenRequested(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (argv[i] && std::strcmp(argv[i], "-f") == 0) return true;
  }
  return false;
}

namespace {

void buildCameraMatrices() {
  // Derived from the screen size, so startUp calls followScreenSize just before this.
  frame.projection = raceProjection(frame.screen);
  frame.cameraOrbit = Matrix4::scalar(1.0f);
  frame.cameraOffset = Matrix4::translate(Matrix4::scalar(1.0f), Vector3{0.0f, -0.75f, -3.5f});
  // The orbit is left out of the product because it is still the identity here.
  frame.lastViewProjection = Matrix4::multiply(frame.cameraOffset, frame.projection);
  frame.viewProjectionInverse = frame.lastViewProjection;
}

std::unique_ptr<Panel> makePicture(GLuint program, const char* path) {
  auto picture = std::make_unique<Panel>(program, 0.0f, 0.0f, 1024.0f, 768.0f);
  picture->loadPicture(path);
  return picture;
}

}  // namespace

// Needs the shader programs loaded and app.gameData filled: both are dereferenced here without a
// test.
void createMenusAndPictures() {
  const GLuint menu = ShaderLibrary::program(ShaderSlot::TextureMenu)->program;
  const GLuint text = ShaderLibrary::program(ShaderSlot::Text)->program;
  app.mainMenu = std::make_unique<MainMenu>(menu);
  app.creditMenu = std::make_unique<CreditMenu>(menu);
  app.timeAttackMenu = std::make_unique<TimeAttackMenu>(menu, text, *app.gameData);
  app.highscoreMenu = std::make_unique<HighscoreMenu>(menu, text, *app.gameData);
  app.breakMenu = std::make_unique<BreakMenu>(menu, text);
  app.finishMenu = std::make_unique<FinishMenu>(menu, text);
  app.gameOverMenu = std::make_unique<GameOverMenu>(menu, text);
  app.optionsMenu = std::make_unique<OptionsMenu>(menu, text);
  app.controlsMenu = std::make_unique<ControlsMenu>(menu, text, controlsRows());
  app.championshipMenu = std::make_unique<ChampionshipMenu>(menu, text);
  refreshOptionScreens();
  app.helpPicture = makePicture(menu, "data\\help.png");
  app.loadingPicture = makePicture(menu, "data\\loading.png");
  app.helpTexts = std::make_unique<HelpOverlay>(text);
  app.backgroundPicture = makePicture(menu, "data\\bg.png");
}

// Must run while the OpenGL context is alive and before the game data goes, since two of the menus
// were built on that store.
void deleteMenusAndPictures() {
  app.mainMenu.reset();
  app.creditMenu.reset();
  app.timeAttackMenu.reset();
  app.highscoreMenu.reset();
  app.breakMenu.reset();
  app.finishMenu.reset();
  app.gameOverMenu.reset();
  app.optionsMenu.reset();
  app.controlsMenu.reset();
  app.championshipMenu.reset();
  app.backgroundPicture.reset();
  app.helpPicture.reset();
  app.loadingPicture.reset();
  app.helpTexts.reset();
}

// Returns 0 when the game is ready, or 1 after closing the platform layer itself. A failed start
// never reaches shutDown, so the game data isn't saved then.
int startUp(int argc, char** argv) {
  // Comes first because the window mode and the path for the pad mappings are asked for below.
  loadSettings();
  platform::WindowSpec spec;
  spec.mode = fullscreenAtStart(fullscreenRequested(argc, argv)) ? platform::WindowMode::Fullscreen
                                                                  : platform::WindowMode::Windowed;

  platform::catchQuitSignals();
  app.gameData = std::make_unique<GameDataStore>();

  platform::init();
  loadPadMappings(app.settings.filePath);
  platform::enable(platform::STICKY_KEYS);
  if (!platform::openWindow(spec)) {
    logErrorLine("Fenster konnte nicht erstellt werden");
    platform::terminate();
    return 1;
  }
  platform::setSwapInterval(1);  // vsync; without it the platform layer caps the frame rate
  glewExperimental = GL_TRUE;  // core entry points on every profile
  // GLEW looks up entry points in the current context, so the window has to be open by now.
  if (glewInit() != GLEW_OK) {
    logErrorLine("GLEW konnte nicht initialisiert werden");
    platform::terminate();
    return 1;
  }
  glGetError();  // glewInit may leave GL_INVALID_ENUM behind on some profiles
  if (!SoundController::init()) {
    logErrorLine("OpenAP konnte nicht initialisiert werden");
    platform::terminate();
    return 1;
  }
  app.sound = std::make_unique<SoundController>();
  app.sound->loadEffects();
  applySettings();
  startMenuMusic();

  followScreenSize();
  buildCameraMatrices();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  // DevIL must be initialised before it loads a picture, so this stands ahead of the menus and the
  // preloading.
  ilInit();
  ShaderLibrary::loadAll();
  // Has to precede the menus, two of which are handed this level store when they are built.
  mergeInstalledLevelsFromEnvironment(*app.gameData);  // an upgrade's new levels, once the start has succeeded
  createMenusAndPictures();
  // The race's pictures are decoded while the menus wait: the first race starts at once.
  TextureLoader::startPreloading(TextureLoader::picturesUnder("data"));
  return 0;
}

void shutDown() {
  // Ends the decoding that startUp set going before anything else is taken down.
  TextureLoader::finishPreloading();
  deleteMenusAndPictures();
  ShaderLibrary::releaseAll();
  // The context goes with the window, so menus, pictures and shaders are released above this line.
  platform::terminate();
  // The sound objects have to go before alutExit, which closes the OpenAL context and device.
  app.sound->release();
  app.sound.reset();
  alutExit();
  app.gameData->save();
  app.gameData.reset();
}

int runGame(int argc, char** argv) {
  // Both requests are read before the start; an absent one stays empty. Testing for presence and
  // not for value lets seed 0 count as a course.
  const std::optional<std::string> benchmark = benchmarkRequest(argc, argv);
  const std::optional<std::uint32_t> course = courseRequest(argc, argv);
  const int failure = startUp(argc, argv);
  if (failure != 0) return failure;
  int code = 0;
  if (course) flow.courseSeed = *course;
  if (benchmark) {
    // The benchmark replaces the main loop, and its result becomes the exit code; normal play
    // returns 0.
    code = runBenchmark(*benchmark, course);
  } else {
    if (course) {
      // The course of that seed waits selected in the time-attack list: its last row.
      app.timeAttackMenu->selectPrevious();
      showKeptCourse(*course);
      openScreen(GameState::LevelSelect);
    }
    while (flow.running) mainLoopPass();
  }
  // Reached by both ways of running, so the game data is saved after a benchmark too.
  shutDown();
  return code;
}
