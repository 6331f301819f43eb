// The GLFW backend's frame-rate limit on a real window: a swap that would wait an
// hour for its frame ends as soon as a key is pressed or the window is closed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "game_process.hpp"
#include "platform/key_codes.hpp"
#include "platform/window.hpp"

// Last: its macros (None, Bool, ...) clash with the test framework's headers.
#include <X11/Xlib.h>

namespace {

int lastKey = -1;
// The swap, and the key presses it collected.
void swapAndTakeKeys() {
  platform::swapBuffers();
  platform::InputEvent event;
  while (platform::nextEvent(event)) {
    if (event.key >= 0 && event.action == KEY_PRESS) lastKey = event.key;
  }
}

void giveUp(int) {
  // Only a wait that no event ends gets here.
  const char message[] = "the swap kept waiting after the event\n";
  (void)!write(STDERR_FILENO, message, sizeof message - 1);
  _exit(1);
}

// Runs `command` in a child after half a second, while the test sits in the swap.
pid_t later(const std::string& command) {
  const pid_t child = fork();
  if (child == 0) {
    usleep(500000);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

class FramePacing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Keys sent to the focused window: a display of its own, where no other test's window takes the focus.
    testsupport::useOwnDisplay();
    platform::setBackend(platform::makeGlfwBackend());
    ASSERT_TRUE(platform::init());
    ASSERT_TRUE(platform::openWindow(platform::WindowSpec{}));
    platform::setSwapInterval(1);
    for (int i = 0; i < 60 && window_.empty(); ++i) {
      platform::swapBuffers();
      window_ = testsupport::runCommand("xdotool search --pid " + std::to_string(getpid()) +
                                        " --onlyvisible --name Streamflight 2>/dev/null | head -n 1");
      while (!window_.empty() && window_.back() == '\n') window_.pop_back();
      usleep(50000);
    }
    ASSERT_FALSE(window_.empty()) << "the window did not show";
    testsupport::runCommand("xdotool windowfocus --sync " + window_);
  }
  static void TearDownTestSuite() {
    platform::terminate();
  }

  void SetUp() override {
    ASSERT_FALSE(window_.empty());
    signal(SIGALRM, giveUp);
    alarm(60);
  }
  void TearDown() override {
    alarm(0);
    platform::setFrameRateLimit(0.0);
  }

  static std::string window_;
};

std::string FramePacing::window_;

TEST_F(FramePacing, AKeyPressEndsTheWaitAndReachesTheGame) {
  platform::setFrameRateLimit(1.0 / 3600);  // one frame an hour
  lastKey = -1;
  const pid_t child = later("xdotool key --window " + window_ + " a");
  // Other window events end a wait too; without the limit, swaps would follow each
  // other by the thousand in the half second before the key comes.
  int swaps = 0;
  while (lastKey != 'A') {
    swapAndTakeKeys();
    ++swaps;
  }
  waitpid(child, nullptr, 0);
  EXPECT_LE(swaps, 10);
}

TEST_F(FramePacing, ClosingTheWindowEndsTheWait) {
  platform::setFrameRateLimit(1.0 / 3600);
  const pid_t child = fork();
  if (child == 0) {
    usleep(500000);
    // What a window manager sends when the player clicks the close button.
    Display* display = XOpenDisplay(nullptr);
    if (!display) _exit(1);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(std::strtoul(window_.c_str(), nullptr, 10));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    _exit(0);
  }
  int swaps = 0;
  while (platform::getWindowParam(platform::OPENED) != 0) {
    platform::swapBuffers();
    ++swaps;
  }
  waitpid(child, nullptr, 0);
  EXPECT_LE(swaps, 10);
}

}  // namespace
