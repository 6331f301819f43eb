#include "game_process.hpp"

#include <X11/Xlib.h>
#include <signal.h>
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

std::string copyRuntime(const std::string& runtimeDir, const std::string& name) {
  const std::string dir = "/tmp/sf_e2e_" + name + "_" + std::to_string(getpid());
  // Links to everything but the game data file, which each test gets to itself.
  runCommand("rm -rf '" + dir + "' && mkdir -p '" + dir + "/data' && ln -s '" + runtimeDir + "/streamflight' '" + dir +
             "/streamflight' && ln -s '" + runtimeDir + "/shader' '" + dir + "/shader' && for f in '" + runtimeDir +
             "'/data/*; do [ \"$(basename \"$f\")\" = gamedata ] || ln -s \"$f\" '" + dir +
             "/data/'; done && cp -r '" + runtimeDir + "/data/gamedata' '" + dir + "/data/'");
  return dir;
}

GameProcess::GameProcess(const std::string& binary, const std::vector<std::string>& args,
                         const std::string& workDir, const std::vector<std::string>& extraEnv) {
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
  runCommand("import -window root '" + pngPath + "' 2>/dev/null");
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
