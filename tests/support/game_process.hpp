// Runs the real game binary for end-to-end tests: starts it in a runtime
// directory, finds its window, sends keys with xdotool, waits for its exit.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "screenshot.hpp"

namespace testsupport {

class GameProcess {
 public:
  // Starts `binary` with `args` in `workDir`; stdout and stderr go to files.
  GameProcess(const std::string& binary, const std::vector<std::string>& args, const std::string& workDir,
              const std::vector<std::string>& extraEnv = {});
  ~GameProcess();

  // Waits until the game's window exists; false after the timeout or when the game died.
  bool waitForWindow(double seconds);
  // Sends a key combination to the window (xdotool names, e.g. "ctrl+alt+Escape").
  void key(const std::string& combo);
  // Holds keys down / releases them.
  void keyDown(const std::string& combo);
  void keyUp(const std::string& combo);
  void type(const std::string& text);
  // Closes the window as a window manager would.
  void closeWindow();
  // Waits for the process to end; returns its exit code, or -1 on timeout (then kills it).
  int waitExit(double seconds);
  bool running();
  // Takes a screenshot of the virtual display; false when none was taken (an older
  // file of that name is removed first, so it never stands in for a failed capture).
  bool screenshot(const std::string& pngPath);
  // Waits until stdout contains the text.
  bool waitForOutput(const std::string& text, double seconds);

  std::string out() const;
  std::string err() const;
  const std::string& windowId() const { return window_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
  std::string window_;
  std::string outPath_, errPath_;
};

// Starts a virtual display for this test program alone (once; it ends with the program)
// and points DISPLAY at it, for this process and every program it starts. Parallel
// tests then never share a keyboard focus, a screen to photograph or the server's
// connections. GameProcess calls it before it starts a game.
void useOwnDisplay();
// The same with a screen of this size ("1920x1080x24", as Xvfb takes it); a display of
// another size that this program started before ends first.
void useOwnDisplay(const std::string& screen);

void sleepSeconds(double seconds);
// From the main menu: time attack, then the first level of the list; the race loads.
void raceFirstTimeAttackLevel(GameProcess& game);
// Takes screenshots until one shows what `wanted` looks for; false when the time is up
// or the game has ended.
bool waitForPicture(GameProcess& game, const std::string& pngPath, double seconds,
                    const std::function<bool(const Screenshot&)>& wanted);

std::string runCommand(const std::string& command);
std::string readFile(const std::string& path);
// A directory of this test program's own in the temporary directory (with a trailing
// slash), made on first use: tests running side by side, here or in another checkout,
// never share a file. Removed at exit when every test passed; kept to look at otherwise.
const std::string& ownTempDir();

// A fresh runtime directory of links to the built one, with its own copy of the
// game data file, so a test can change its highscores and levels freely.
std::string copyRuntime(const std::string& runtimeDir, const std::string& name);

}  // namespace testsupport
