#include "game_process.hpp"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace testsupport {

namespace {


std::string trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

std::string runCommand(const std::string& command) {
  std::string result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.append(buffer, n);
  pclose(pipe);
  return result;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const std::string& ownTempDir() {
  static std::string dir;
  if (dir.empty()) {
    std::string pattern = ::testing::TempDir() + "sf_" + program_invocation_short_name + "_XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "no temporary directory: %s\n", pattern.c_str());
      std::abort();
    }
    dir = pattern + "/";
    std::atexit([] {
      if (!::testing::UnitTest::GetInstance()->Failed()) runCommand("rm -rf '" + dir + "'");
    });
  }
  return dir;
}

std::string copyRuntime(const std::string& runtimeDir, const std::string& name) {
  const std::string dir = "/tmp/sf_e2e_" + name + "_" + std::to_string(getpid());
  // Links to everything but the game data file, which each test gets to itself, and
  // the default settings whatever the player chose, but for a fixed render scale of 100 %:
  // pictures are checked at full size, never at what Auto picks on a busy machine.
  runCommand("rm -rf '" + dir + "' && mkdir -p '" + dir + "/data' && ln -s '" + runtimeDir + "/streamflight' '" + dir +
             "/streamflight' && ln -s '" + runtimeDir + "/shader' '" + dir + "/shader' && for f in '" + runtimeDir +
             "'/data/*; do [ \"$(basename \"$f\")\" = gamedata ] || ln -s \"$f\" '" + dir +
             "/data/'; done && mkdir '" + dir + "/data/gamedata' && cp '" + runtimeDir +
             "/data/gamedata/gamedata.txt' '" + dir + "/data/gamedata/' && printf 'version = 1\\nrender_scale = 100\\n' > '" +
             dir + "/data/gamedata/settings.txt'");
  return dir;
}

namespace {

pid_t displayServer = -1;

void stopOwnDisplay() {
  if (displayServer <= 0) return;
  kill(displayServer, SIGTERM);
  waitpid(displayServer, nullptr, 0);
  displayServer = -1;
}

}  // namespace

namespace {

std::string displayScreen;  // the size of the display started last, as Xvfb takes it

void startOwnDisplay(const std::string& screen) {
  displayScreen = screen;
  // Xvfb picks a free display number itself and writes it to the pipe once it accepts
  // connections: no two test programs can pick the same one.
  int ready[2];
  if (pipe(ready) != 0) return;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test program killed on timeout takes its display along
    if (getppid() != parent) _exit(1);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    const std::string fd = std::to_string(ready[1]);
    // -noreset: by default the server resets when its last client leaves, and a game
    // started in that moment cannot open the display ("Fenster konnte nicht erstellt werden").
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  if (child < 0) {
    close(ready[0]);
    return;
  }
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  char c = 0;
  while (poll(&wait, 1, 20000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty() || c != '\n') {
    std::fprintf(stderr, "the test's own virtual display did not start (Xvfb -displayfd)\n");
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::abort();
  }
  displayServer = child;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  static bool stopAtExit = false;
  if (!stopAtExit) std::atexit(stopOwnDisplay);
  stopAtExit = true;
}

}  // namespace

void useOwnDisplay() {
  if (displayScreen.empty()) startOwnDisplay("1280x1024x24");
}

void useOwnDisplay(const std::string& screen) {
  if (screen == displayScreen) return;
  stopOwnDisplay();
  startOwnDisplay(screen);
}

GameProcess::GameProcess(const std::string& binary, const std::vector<std::string>& args,
                         const std::string& workDir, const std::vector<std::string>& extraEnv) {
  useOwnDisplay();
  static int counter = 0;
  const std::string stem = "/tmp/sf_game_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  outPath_ = stem + ".out";
  errPath_ = stem + ".err";
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(workDir.c_str()) != 0) _exit(127);
    FILE* out = std::fopen(outPath_.c_str(), "w");
    FILE* err = std::fopen(errPath_.c_str(), "w");
    if (!out || !err) _exit(127);
    dup2(fileno(out), STDOUT_FILENO);
    dup2(fileno(err), STDERR_FILENO);
    FILE* devnull = std::fopen("/dev/null", "r");
    if (devnull) dup2(fileno(devnull), STDIN_FILENO);
    setvbuf(stdout, nullptr, _IONBF, 0);
    for (const std::string& e : extraEnv) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
}

GameProcess::~GameProcess() {
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
}

bool GameProcess::running() {
  if (exited_ || pid_ <= 0) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  return !exited_;
}

bool GameProcess::waitForWindow(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (!running()) return false;
    const std::string ids = trim(runCommand("xdotool search --pid " + std::to_string(pid_) +
                                            " --onlyvisible --name Streamflight 2>/dev/null | head -n 1"));
    if (!ids.empty()) {
      window_ = ids;
      sleepSeconds(0.3);  // let the game reach its main loop
      runCommand("xdotool windowfocus --sync " + window_ + " 2>/dev/null");
      return true;
    }
    sleepSeconds(0.1);
  }
  return false;
}

void GameProcess::key(const std::string& combo) {
  runCommand("xdotool windowfocus --sync " + window_ + " 2>/dev/null; xdotool key --delay 60 " + combo);
}
void GameProcess::keyDown(const std::string& combo) { runCommand("xdotool keydown " + combo); }
void GameProcess::keyUp(const std::string& combo) { runCommand("xdotool keyup " + combo); }
void GameProcess::type(const std::string& text) { runCommand("xdotool type --delay 80 '" + text + "'"); }

void GameProcess::closeWindow() {
  // What a window manager sends when the player clicks the close button.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  const Window window = static_cast<Window>(std::strtoul(window_.c_str(), nullptr, 10));
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
}

int GameProcess::waitExit(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (!running()) return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    sleepSeconds(0.05);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status_, 0);
  exited_ = true;
  return -1;
}

bool GameProcess::screenshot(const std::string& pngPath) {
  std::remove(pngPath.c_str());
  // Fastest zlib level: the default level spent most of a second of CPU per shot on
  // compressing, time taken from the game under test and from the polling.
  runCommand("import -window root -quality 10 '" + pngPath + "' 2>/dev/null");
  std::ifstream in(pngPath);
  return in.good();
}

bool GameProcess::waitForOutput(const std::string& text, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (out().find(text) != std::string::npos) return true;
    if (!running()) return out().find(text) != std::string::npos;
    sleepSeconds(0.1);
  }
  return false;
}

std::string GameProcess::out() const { return readFile(outPath_); }
std::string GameProcess::err() const { return readFile(errPath_); }

void sleepSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

void raceFirstTimeAttackLevel(GameProcess& game) {
  game.key("Down Return");  // time attack
  sleepSeconds(1.0);        // the level list is up
  game.key("Return");       // the first level
}

bool waitForPicture(GameProcess& game, const std::string& pngPath, double seconds,
                    const std::function<bool(const Screenshot&)>& wanted) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end && game.running()) {
    if (game.screenshot(pngPath) && wanted(Screenshot(pngPath))) return true;
    sleepSeconds(0.3);
  }
  return false;
}

}  // namespace testsupport
