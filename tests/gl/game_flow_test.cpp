// The state machine of the real game, driven through the platform seam: the game's
// own start-up and main-loop passes with a test clock and injected key presses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "flow/application.hpp"
#include "flow/game_flow.hpp"
#include "flow/keyboard.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/messages.hpp"
#include "game_process.hpp"
#include "game_start.hpp"
#include "gl_context.hpp"
#include "objects/bullet_renderer.hpp"
#include "platform/key_codes.hpp"
#include "platform/test_platform.hpp"
#include "flow/course_of_the_day.hpp"
#include "flow/transitions.hpp"
#include "race/race.hpp"
#include "track/level.hpp"

namespace {

const char* kThreeLevels =
    "LEVEL\n"
    "levels\\a.txt;Alpha;60\n"
    "levels\\b.txt;Beta;140\n"
    "levels\\c.txt;Gamma;220\n"
    "HIGHSCORE\n";

class GameFlow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    int code = 0;
    clock = &testsupport::startGame(code);
    ASSERT_EQ(code, 0);
    // States, keys and files are checked here, never pixels.
    testsupport::skipPixelFilling(true);
  }

  void SetUp() override {
    useLevels(kThreeLevels);
    flow = FlowVariables();
    clock->setTime(100.0);
  }

  // A game data file of our own, so the runtime's copy is never touched.
  void useLevels(const std::string& text) {
    dataPath = testsupport::ownTempDir() + "game_flow_gamedata.txt";
    std::ofstream(dataPath) << text;
    deleteMenusAndPictures();
    app.gameData = std::make_unique<GameDataStore>(dataPath);
    createMenusAndPictures();
  }

  void press(int key) {
    clock->tap(key);
    pass();
  }
  void pass() {
    mainLoopPass();
    clock->advance(1.0 / 60.0);
  }

  static platform::TestBackend* clock;
  std::string dataPath;
};

platform::TestBackend* GameFlow::clock = nullptr;

TEST_F(GameFlow, MainMenuButtonsLeadToTheirStates) {
  struct Case {
    int downs;
    GameState state;
    GameMode mode;
  } cases[] = {
      {0, GameState::Loading, GameMode::Championship},
      {1, GameState::LevelSelect, GameMode::SingleRace},
      {2, GameState::Highscores, GameMode::SingleRace},
      {3, GameState::Options, GameMode::SingleRace},
      {4, GameState::Credits, GameMode::SingleRace},
  };
  for (const Case& c : cases) {
    flow = FlowVariables();
    useLevels(kThreeLevels);
    for (int i = 0; i < c.downs; ++i) press(keys::DOWN);
    flow.levelIndex = 2;
    clock->tap(keys::ENTER);
    testsupport::deliverKeys();  // the press without running a frame
    EXPECT_EQ(flow.gameState, c.state) << c.downs;
    EXPECT_EQ(flow.gameMode, c.mode) << c.downs;
    if (c.state == GameState::Loading) {
      EXPECT_EQ(flow.levelIndex, 0);
    }
    if (c.state == GameState::Credits) {
      EXPECT_FLOAT_EQ(flow.creditsStart, static_cast<float>(clock->getTime()));
    }
  }
}

TEST_F(GameFlow, EscReturnsFromTheMenuScreensAndExitEndsTheLoop) {
  for (GameState screen : {GameState::Credits, GameState::LevelSelect, GameState::Highscores, GameState::Options}) {
    flow.gameState = screen;
    press(keys::ESC);
    EXPECT_EQ(flow.gameState, GameState::MainMenu);
  }
  press(keys::ESC);  // Esc alone means nothing in the main menu
  EXPECT_TRUE(flow.running);
  for (int i = 0; i < 5; ++i) press(keys::DOWN);
  press(keys::ENTER);
  EXPECT_FALSE(flow.running);
}

TEST_F(GameFlow, LevelListEntersTheChosenLevelAsASingleRace) {
  flow.gameState = GameState::LevelSelect;
  press(keys::DOWN);
  press(keys::DOWN);
  clock->tap(keys::ENTER);
  testsupport::deliverKeys();
  EXPECT_EQ(flow.gameState, GameState::Loading);
  EXPECT_EQ(flow.gameMode, GameMode::SingleRace);
  EXPECT_EQ(flow.levelIndex, 2);
}

TEST_F(GameFlow, TheListsLastRowRacesTheCourseOfTheDayAndATryAgainStaysOnIt) {
  flow.courseSeed = 7;
  flow.gameState = GameState::LevelSelect;
  press(keys::UP);  // from the first row round to the last
  clock->tap(keys::ENTER);
  testsupport::deliverKeys();
  EXPECT_EQ(flow.gameState, GameState::Loading);
  EXPECT_EQ(flow.gameMode, GameMode::SingleRace);
  EXPECT_TRUE(flow.courseOfTheDay);
  EXPECT_EQ(flow.levelIndex, 0);
  // The loading lays the course out and keeps it beside the game data file.
  testing::internal::CaptureStdout();
  pass();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(flow.gameState, GameState::RaceSetup);
  ASSERT_TRUE(app.courseData);
  ASSERT_EQ(raceData().levels.size(), 1u);
  EXPECT_EQ(raceData().levels[0].path, courseLevelPath(dataPath, 7));
  EXPECT_TRUE(std::ifstream(testsupport::ownTempDir() + "courses/7/course.txt").good());
  // Try again after a lost race stays on it; the championship races the levels.
  flow.gameMode = GameMode::RetrySingle;
  afterRace();
  EXPECT_EQ(flow.gameState, GameState::Loading);
  EXPECT_TRUE(flow.courseOfTheDay);
  loadRace(0, GameMode::Championship);
  EXPECT_FALSE(flow.courseOfTheDay);
  EXPECT_EQ(&raceData(), app.gameData.get());
}

TEST_F(GameFlow, LoadingWithoutTheLevelStaysInTheMenus) {
  useLevels("");
  flow.gameState = GameState::Loading;
  flow.gameMode = GameMode::Championship;
  testing::internal::CaptureStdout();
  pass();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(flow.gameState, GameState::MainMenu);
  EXPECT_EQ(flow.gameMode, GameMode::SingleRace);
  EXPECT_NE(out.find("Level 0 steht nicht in der Levelliste"), std::string::npos) << out;
}

TEST_F(GameFlow, QuitRequestByState) {
  struct Case {
    GameState state;
    bool running;
    GameState after;
  } cases[] = {
      {GameState::MainMenu, false, GameState::MainMenu},
      {GameState::Credits, false, GameState::Credits},
      {GameState::LevelSelect, false, GameState::LevelSelect},
      {GameState::Highscores, false, GameState::Highscores},
      {GameState::Racing, true, GameState::Quit},
      {GameState::Paused, true, GameState::Quit},
      {GameState::EnterName, true, GameState::Quit},
      {GameState::GameOver, true, GameState::Quit},
      {GameState::Help, true, GameState::Quit},
      {GameState::RaceSetup, true, GameState::RaceSetup},
      {GameState::RaceEnd, true, GameState::RaceEnd},
      {GameState::Loading, true, GameState::Loading},
      {GameState::Countdown, true, GameState::Countdown},
  };
  for (const Case& c : cases) {
    flow = FlowVariables();
    flow.gameState = c.state;
    clock->press(keys::LCTRL);
    clock->press(keys::LALT);
    clock->press(keys::ESC);
    testsupport::deliverKeys();
    flow.gameState = c.state;  // whatever the presses themselves did
    handleQuitRequest();
    EXPECT_EQ(flow.running, c.running) << static_cast<int>(c.state);
    EXPECT_EQ(flow.gameState, c.after) << static_cast<int>(c.state);
    clock->release(keys::ESC);
    clock->release(keys::LALT);
    clock->release(keys::LCTRL);
    flow.gameState = GameState::Credits;  // releases mean nothing there
    testsupport::deliverKeys();
  }
  // A closed window is a quit request too.
  flow = FlowVariables();
  flow.gameState = GameState::Help;
  clock->closeWindow();
  handleQuitRequest();
  EXPECT_EQ(flow.gameState, GameState::Quit);
  clock->openWindow(platform::WindowSpec{});
}

// The quit request of a pass comes after the key presses of its swap: a level chosen
// as the window closes is loading by then, and the request waits for the race.
TEST_F(GameFlow, TheQuitRequestSeesTheStateTheKeysLeft) {
  flow.gameState = GameState::LevelSelect;
  clock->tap(keys::ENTER);
  clock->closeWindow();
  pass();
  clock->openWindow(platform::WindowSpec{});
  EXPECT_TRUE(flow.running);
  EXPECT_EQ(flow.gameState, GameState::Loading);
}

TEST_F(GameFlow, FrameRateMessageOncePerSecond) {
  messageList.clear();
  flow.lastFrameRateTime = 100.0f;
  for (int i = 0; i < 30; ++i) pass();  // half a second
  EXPECT_TRUE(messageList.empty());
  for (int i = 0; i < 40; ++i) pass();
  // Frame k runs at 100 + k/60 s: frame 61 is the first more than a second on,
  // and it counts itself.
  ASSERT_EQ(messageList.size(), 1u);
  EXPECT_EQ(messageList[0].text, "FrameRate:   62");
  EXPECT_DOUBLE_EQ(messageList[0].duration, 1.0);
  EXPECT_EQ(flow.frameCount, 8u);
}

TEST_F(GameFlow, RaceEndGoesOnByMode) {
  struct Case {
    GameMode mode;
    int level;
    GameState state;
    GameMode modeAfter;
    int levelAfter;
  } cases[] = {
      {GameMode::SingleRace, 1, GameState::MainMenu, GameMode::SingleRace, 1},
      {GameMode::Championship, 0, GameState::Loading, GameMode::Championship, 1},
      {GameMode::Championship, 2, GameState::ChampionshipEnd, GameMode::Championship, 2},
      {GameMode::RetrySingle, 2, GameState::Loading, GameMode::SingleRace, 2},
  };
  for (const Case& c : cases) {
    flow = FlowVariables();
    flow.gameState = GameState::RaceEnd;
    flow.gameMode = c.mode;
    flow.levelIndex = c.level;
    flow.resultDiscarded = true;
    frameDriver();
    EXPECT_EQ(flow.gameState, c.state) << static_cast<int>(c.mode);
    EXPECT_EQ(flow.gameMode, c.modeAfter) << static_cast<int>(c.mode);
    EXPECT_EQ(flow.levelIndex, c.levelAfter) << static_cast<int>(c.mode);
  }
}

TEST_F(GameFlow, FinishedRaceIsFiledUnlessDiscarded) {
  for (bool discarded : {true, false}) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    race = std::make_unique<Race>(raceSettings("levels\\b.txt"), *app.sound);  // no such file: a race without a course
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    app.finishMenu->nameBox.clear();
    for (char c : std::string("ANNA")) app.finishMenu->nameBox.addChar(c);
    flow = FlowVariables();
    flow.gameState = GameState::RaceEnd;
    flow.raceClock.reset(0.0);
    flow.raceClock.pause(83.47);
    flow.resultDiscarded = discarded;
    frameDriver();
    EXPECT_EQ(race, nullptr);  // torn down
    const auto& list = app.gameData->highscores[1];
    if (discarded) {
      EXPECT_TRUE(list.empty());
    } else {
      ASSERT_EQ(list.size(), 1u);
      EXPECT_EQ(list[0].playerName, "ANNA");
      EXPECT_EQ(list[0].milliseconds, 83470);
    }
  }
}

TEST_F(GameFlow, PauseAndHelpStopAndRestartTheRaceClock) {
  flow.gameState = GameState::Racing;
  flow.raceClock.reset(85.0);
  flow.raceClock.pause(90.0);  // 5 s raced
  flow.raceClock.resume(90.0);
  clock->tap(keys::ESC);
  testsupport::deliverKeys();
  EXPECT_EQ(flow.gameState, GameState::Paused);
  EXPECT_DOUBLE_EQ(flow.raceClock.stoppedSeconds(), 15.0);
  clock->advance(30.0);
  clock->tap(keys::ESC);
  testsupport::deliverKeys();
  EXPECT_EQ(flow.gameState, GameState::Racing);
  EXPECT_DOUBLE_EQ(flow.raceClock.stretchStart(), 130.0);
  clock->tap(keys::F1);
  testsupport::deliverKeys();
  EXPECT_EQ(flow.gameState, GameState::Help);
  clock->tap(keys::F1);
  testsupport::deliverKeys();
  EXPECT_EQ(flow.gameState, GameState::Racing);
  EXPECT_DOUBLE_EQ(flow.raceClock.runningSeconds(clock->getTime()), 15.0);
}

}  // namespace

namespace {

TEST_F(GameFlow, LosingTheFocusPausesARaceLikeEsc) {
  flow.gameState = GameState::Racing;
  flow.raceClock.reset(95.0);
  flow.raceClock.resume(95.0);
  clock->setFocused(true);
  pauseOnFocusLoss();
  EXPECT_EQ(flow.gameState, GameState::Racing);
  clock->setFocused(false);
  pauseOnFocusLoss();
  EXPECT_EQ(flow.gameState, GameState::Paused);
  EXPECT_DOUBLE_EQ(flow.raceClock.stoppedSeconds(), 5.0);
  // Out of a race the focus means nothing; Esc resumes as always.
  flow.gameState = GameState::MainMenu;
  pauseOnFocusLoss();
  EXPECT_EQ(flow.gameState, GameState::MainMenu);
  clock->setFocused(true);
}

}  // namespace

namespace {

TEST_F(GameFlow, FunctionKeysInARace) {
  debugSwitches = DebugSwitches();
  messageList.clear();
  flow.gameState = GameState::Racing;
  for (int i = 0; i < 3; ++i) {
    clock->tap(keys::F4);
    testsupport::deliverKeys();
  }
  EXPECT_EQ(debugSwitches.textureMode, 0);
  ASSERT_EQ(messageList.size(), 3u);
  EXPECT_EQ(messageList.back().text, "TextureMode: Linear");
  EXPECT_DOUBLE_EQ(messageList.back().duration, 3.0);

  // Ctrl without Alt: no function key acts.
  clock->press(keys::LCTRL);
  clock->tap(keys::F3);
  testsupport::deliverKeys();
  EXPECT_FALSE(debugSwitches.wireframe);
  EXPECT_EQ(bulletRenderer.physicsDebugMode, 0);
  // Ctrl+Alt+F3: the physics wireframe, not the fill mode.
  clock->press(keys::LALT);
  clock->tap(keys::F3);
  testsupport::deliverKeys();
  EXPECT_EQ(bulletRenderer.physicsDebugMode, 9);
  EXPECT_FALSE(debugSwitches.wireframe);
  EXPECT_EQ(messageList.back().text, "Draw Physic: Wireframe");
  GLint mode[2];
  glGetIntegerv(GL_POLYGON_MODE, mode);
  EXPECT_EQ(mode[0], GL_FILL);
  clock->release(keys::LALT);
  clock->release(keys::LCTRL);
  testsupport::deliverKeys();
  debugSwitches = DebugSwitches();
  bulletRenderer.physicsDebugMode = 0;
}

}  // namespace

namespace {

// Moves the menu's selection with Down presses until the button with this id is selected.
void selectButton(platform::TestBackend& clock, Menu& menu, const std::string& id) {
  for (int i = 0; i < 8; ++i) {
    const Button* button = menu.selectedControl();
    if (button && button->id == id) return;
    clock.tap(keys::DOWN);
    testsupport::deliverKeys();
  }
  ADD_FAILURE() << "no button " << id;
}

TEST_F(GameFlow, ExitInTheRaceMenusQuitsWithoutFilingTheRace) {
  struct Case {
    GameState state;
    Menu* menu;
  } cases[] = {
      {GameState::Paused, app.breakMenu.get()},
      {GameState::GameOver, app.gameOverMenu.get()},
  };
  for (const Case& c : cases) {
    flow = FlowVariables();
    flow.gameState = c.state;
    flow.resultDiscarded = c.state == GameState::GameOver;  // the game over has set it
    selectButton(*clock, *c.menu, "exit");
    clock->tap(keys::ENTER);
    testsupport::deliverKeys();
    ASSERT_EQ(flow.gameState, GameState::Quit) << static_cast<int>(c.state);
    EXPECT_TRUE(flow.resultDiscarded) << static_cast<int>(c.state);
    EXPECT_TRUE(flow.running) << "the quit state ends the loop, not the key";
    frameDriver();
    EXPECT_FALSE(flow.running) << static_cast<int>(c.state);
  }
}

TEST_F(GameFlow, NameEntryKeys) {
  flow.gameState = GameState::EnterName;
  TextBox& name = app.finishMenu->nameBox;
  name.clear();
  const auto key = [&](int k) {
    clock->tap(k);
    testsupport::deliverKeys();
  };
  key(keys::ENTER);  // an empty name is not taken
  EXPECT_EQ(flow.gameState, GameState::EnterName);
  key(keys::BACKSPACE);  // nothing to remove
  EXPECT_STREQ(name.text(), "");
  for (int k : {int('A'), int('B'), int(keys::SPACE), int('C')}) key(k);
  EXPECT_STREQ(name.text(), "AB C");
  key(keys::BACKSPACE);
  key(keys::BACKSPACE);
  EXPECT_STREQ(name.text(), "AB");
  EXPECT_EQ(flow.gameState, GameState::EnterName);
  key(keys::BACKSPACE);
  key(keys::BACKSPACE);
  key(keys::ENTER);  // emptied again: still not taken
  EXPECT_EQ(flow.gameState, GameState::EnterName);
  key('Z');
  key(keys::ENTER);
  EXPECT_EQ(flow.gameState, GameState::RaceEnd);
  EXPECT_STREQ(name.text(), "Z");
}

// The name box files the character the layout types, not the key token (a US position).
TEST_F(GameFlow, NameEntryTakesTheLayoutsCharacters) {
  struct Case {
    const char* what;
    int key;             // -1: a character without a key token
    unsigned character;  // 0: a key that types nothing
    const char* filed;
  };
  const Case cases[] = {
      {"German Z: the US Y position", 'Y', 'z', "Z"},
      {"French A: the US Q position", 'Q', 'a', "A"},
      {"shifted letter", 'M', 'M', "M"},
      {"space", keys::SPACE, ' ', " "},
      {"letter key typing nothing (a dead key)", 'A', 0, ""},
      {"character alone (an input method)", -1, 'k', "K"},
      {"umlaut: not a name letter", -1, 0xE4, ""},
      {"digit on a letter position", 'E', '3', ""},
  };
  TextBox& name = app.finishMenu->nameBox;
  for (const Case& c : cases) {
    flow.gameState = GameState::EnterName;
    name.clear();
    if (c.key < 0) {
      clock->type(c.character);
    } else {
      clock->tap(c.key, c.character);
    }
    testsupport::deliverKeys();
    EXPECT_STREQ(name.text(), c.filed) << c.what;
  }
  // Characters outside the name entry are not typed anywhere.
  flow.gameState = GameState::MainMenu;
  name.clear();
  clock->type('x');
  testsupport::deliverKeys();
  EXPECT_STREQ(name.text(), "");
}

TEST_F(GameFlow, LeftAndRightPageThroughTheHighscoresWithWrapAround) {
  useLevels(std::string(kThreeLevels) +
            "levels\\a.txt;ANNA;61000\n"
            "levels\\b.txt;BERT;62000\n"
            "levels\\c.txt;CARL;63000\n");
  flow.gameState = GameState::Highscores;
  HighscoreMenu& menu = *app.highscoreMenu;
  // The page on show: its level's name and the first row's player.
  const auto page = [&]() {
    const auto* row = menu.controls.empty() ? nullptr : dynamic_cast<const TextButton*>(menu.controls[0].get());
    return menu.headline + "/" + (row ? row->text : std::string("-"));
  };
  EXPECT_EQ(page(), "Alpha/ANNA");
  struct Step {
    int key;
    const char* page;
  } steps[] = {
      {keys::RIGHT, "Beta/BERT"}, {keys::RIGHT, "Gamma/CARL"}, {keys::RIGHT, "Alpha/ANNA"},
      {keys::LEFT, "Gamma/CARL"}, {keys::LEFT, "Beta/BERT"},   {keys::UP, "Beta/BERT"},
  };
  for (const Step& s : steps) {
    clock->tap(s.key);
    testsupport::deliverKeys();
    EXPECT_EQ(page(), s.page) << "after key " << s.key;
  }
  EXPECT_EQ(flow.gameState, GameState::Highscores);
}

}  // namespace

namespace {

// The pause menu's classic keystrokes: Esc, Down, Enter leave the race for the main menu,
// and the game-over menu's Down, Enter does the same; "Restart" sits below "Exit".
TEST_F(GameFlow, RaceMenusKeepTheirClassicKeystrokes) {
  struct Case {
    const char* what;
    GameState state;
    Menu* menu;
    int downs;
    GameState after;
    GameMode mode;
  };
  const Case cases[] = {
      {"pause: Continue", GameState::Racing, app.breakMenu.get(), 0, GameState::Racing, GameMode::SingleRace},
      {"pause: Go to Mainmenu", GameState::Racing, app.breakMenu.get(), 1, GameState::MainMenu, GameMode::SingleRace},
      {"pause: Exit", GameState::Racing, app.breakMenu.get(), 2, GameState::Quit, GameMode::SingleRace},
      {"game over: Try again", GameState::GameOver, app.gameOverMenu.get(), 0, GameState::RaceEnd,
       GameMode::RetrySingle},
      {"game over: Go to Mainmenu", GameState::GameOver, app.gameOverMenu.get(), 1, GameState::MainMenu,
       GameMode::SingleRace},
      {"game over: Exit", GameState::GameOver, app.gameOverMenu.get(), 2, GameState::Quit, GameMode::SingleRace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flow = FlowVariables();
    // Each menu opens on its first row, as it does in a new game.
    flow.gameState = c.state == GameState::Racing ? GameState::Paused : c.state;
    for (int i = 0; i < 8 && c.menu->selection > 0; ++i) {
      clock->tap(keys::UP);
      testsupport::deliverKeys();
    }
    ASSERT_EQ(c.menu->selection, 0);
    flow.gameState = c.state;
    flow.resultDiscarded = c.state == GameState::GameOver;
    if (c.state == GameState::Racing) clock->tap(keys::ESC);
    for (int i = 0; i < c.downs; ++i) clock->tap(keys::DOWN);
    clock->tap(keys::ENTER);
    testsupport::deliverKeys();
    if (flow.gameState == GameState::RaceEnd && c.after != GameState::RaceEnd) frameDriver();
    EXPECT_EQ(flow.gameState, c.after);
    EXPECT_EQ(flow.gameMode, c.mode);
    flow.running = true;
  }
}

// A race action bound to a menu key does not take the key from the pause menu.
TEST_F(GameFlow, MenuKeysChooseInThePauseMenuWhateverIsBoundToThem) {
  for (int key : {int(keys::ENTER), int(keys::UP), int(keys::DOWN)}) {
    SCOPED_TRACE(app.bindings.name(key));
    app.bindings.resetToDefaults();
    // Free the key from the nose first; the nose goes to I and K.
    if (app.bindings.actionOn(key) != RaceAction::Count) {
      ASSERT_EQ(app.bindings.bind(app.bindings.actionOn(key), key == keys::UP ? 'I' : 'K'),
                KeyBindings::Result::Bound);
    }
    ASSERT_EQ(app.bindings.bind(RaceAction::Pause, key), KeyBindings::Result::Bound);
    flow = FlowVariables();
    flow.gameState = GameState::Racing;
    clock->tap(key);  // the bound key pauses the race
    testsupport::deliverKeys();
    ASSERT_EQ(flow.gameState, GameState::Paused);
    selectButton(*clock, *app.breakMenu, "resume");
    clock->tap(keys::DOWN);
    clock->tap(keys::DOWN);
    clock->tap(keys::UP);
    testsupport::deliverKeys();
    EXPECT_EQ(flow.gameState, GameState::Paused) << "Up and Down move the selection";
    ASSERT_NE(app.breakMenu->selectedControl(), nullptr);
    EXPECT_EQ(app.breakMenu->selectedControl()->id, "mainmenu");
    clock->tap(keys::ENTER);
    testsupport::deliverKeys();
    EXPECT_EQ(flow.gameState, GameState::RaceEnd) << "Enter chooses the selected row";
    frameDriver();
  }
  app.bindings.resetToDefaults();
}

// A quit at the name prompt keeps a finished run: under the name typed so far, or, when a
// signal ends an unattended game with the box empty, under the player's usual name.
TEST_F(GameFlow, AQuitAtTheNamePromptFilesTheRunUnlessThePlayerLeftWithoutAName) {
  struct Case {
    const char* what;
    const char* typed;
    bool unattended;
    const char* earlierName;  // a name filed before in this session
    const char* filed;        // nullptr: nothing filed
  };
  const Case cases[] = {
      {"quit keys, name typed", "ZED", false, "", "ZED"},
      {"signal, name typed", "ZED", true, "ANNA", "ZED"},
      {"quit keys, box empty", "", false, "ANNA", nullptr},
      {"signal, box empty, a name filed before", "", true, "ANNA", "ANNA"},
      {"signal, box empty, no name anywhere", "", true, "", "PLAYER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useLevels(kThreeLevels);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    race = std::make_unique<Race>(raceSettings("levels\\b.txt"), *app.sound);  // no such file: a race without a course
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    flow = FlowVariables();
    flow.lastFiledName = c.earlierName;
    flow.gameState = GameState::EnterName;
    flow.raceClock.reset(0.0);
    flow.raceClock.pause(61.5);
    app.finishMenu->nameBox.clear();
    for (const char* letter = c.typed; *letter; ++letter) app.finishMenu->nameBox.addChar(*letter);
    keepFinishedRaceOnQuit(c.unattended);
    flow.gameState = GameState::Quit;
    frameDriver();
    EXPECT_FALSE(flow.running);
    EXPECT_EQ(race, nullptr);
    const std::string saved = testsupport::readFile(dataPath);
    if (c.filed) {
      EXPECT_NE(saved.find(std::string("levels\\b.txt;") + c.filed + ";61500"), std::string::npos) << saved;
    } else {
      EXPECT_EQ(saved, kThreeLevels);
    }
  }
}

// The quit keys at the name prompt go through the same door as the signal.
TEST_F(GameFlow, TheQuitKeysAtTheNamePromptFileTheTypedName) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  race = std::make_unique<Race>(raceSettings("levels\\c.txt"), *app.sound);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  flow.gameState = GameState::EnterName;
  flow.raceClock.reset(0.0);
  flow.raceClock.pause(70.25);
  app.finishMenu->nameBox.clear();
  for (char c : std::string("ZED")) app.finishMenu->nameBox.addChar(c);
  clock->press(keys::LCTRL);
  clock->press(keys::LALT);
  clock->press(keys::ESC);
  testsupport::deliverKeys();
  flow.gameState = GameState::EnterName;  // whatever the presses themselves did
  handleQuitRequest();
  clock->release(keys::ESC);
  clock->release(keys::LALT);
  clock->release(keys::LCTRL);
  ASSERT_EQ(flow.gameState, GameState::Quit);
  frameDriver();
  testsupport::deliverKeys();
  ASSERT_EQ(app.gameData->highscores[2].size(), 1u);
  EXPECT_EQ(app.gameData->highscores[2][0].playerName, "ZED");
  EXPECT_EQ(app.gameData->highscores[2][0].milliseconds, 70250);
}

}  // namespace
