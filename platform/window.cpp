// GLFW 3 backend of the platform layer: opens the window, translates key codes to
// the game's, paces the frames and polls events inside the buffer swap, queuing the
// key presses and typed characters for the game to take at its own step of the frame.
#include "platform/window.hpp"

#include <GLFW/glfw3.h>

#include <deque>

#include "platform/frame_pacer.hpp"
#include "platform/key_codes.hpp"

namespace platform {

namespace {

struct KeyPair {
  int glfw;
  int game;
};

// Non-printable keys; printable ones share their codes between the two numberings.
constexpr KeyPair kSpecialKeys[] = {
    {GLFW_KEY_ESCAPE, keys::ESC},        {GLFW_KEY_UP, keys::UP},
    {GLFW_KEY_DOWN, keys::DOWN},         {GLFW_KEY_LEFT, keys::LEFT},
    {GLFW_KEY_RIGHT, keys::RIGHT},       {GLFW_KEY_LEFT_SHIFT, keys::LSHIFT},
    {GLFW_KEY_RIGHT_SHIFT, keys::RSHIFT}, {GLFW_KEY_LEFT_CONTROL, keys::LCTRL},
    {GLFW_KEY_RIGHT_CONTROL, keys::RCTRL}, {GLFW_KEY_LEFT_ALT, keys::LALT},
    {GLFW_KEY_RIGHT_ALT, keys::RALT},    {GLFW_KEY_TAB, keys::TAB},
    {GLFW_KEY_ENTER, keys::ENTER},       {GLFW_KEY_BACKSPACE, keys::BACKSPACE},
    {GLFW_KEY_INSERT, 296},              {GLFW_KEY_DELETE, 297},
    {GLFW_KEY_PAGE_UP, 298},             {GLFW_KEY_PAGE_DOWN, 299},
    {GLFW_KEY_HOME, 300},                {GLFW_KEY_END, 301},
    {GLFW_KEY_KP_DIVIDE, 312},           {GLFW_KEY_KP_MULTIPLY, 313},
    {GLFW_KEY_KP_SUBTRACT, keys::KP_SUBTRACT}, {GLFW_KEY_KP_ADD, keys::KP_ADD},
    {GLFW_KEY_KP_DECIMAL, 316},          {GLFW_KEY_KP_EQUAL, 317},
    {GLFW_KEY_KP_ENTER, keys::KP_ENTER}, {GLFW_KEY_NUM_LOCK, 319},
    {GLFW_KEY_CAPS_LOCK, 320},           {GLFW_KEY_SCROLL_LOCK, 321},
    {GLFW_KEY_PAUSE, 322},               {GLFW_KEY_LEFT_SUPER, 323},
    {GLFW_KEY_RIGHT_SUPER, 324},         {GLFW_KEY_MENU, 325},
};

int toGlfwKey(int gameKey) {
  if (gameKey >= 0 && gameKey < 256) return gameKey;
  if (gameKey >= keys::F1 && gameKey <= keys::F1 + 24) return GLFW_KEY_F1 + (gameKey - keys::F1);
  if (gameKey >= keys::KP_0 && gameKey <= keys::KP_0 + 9) return GLFW_KEY_KP_0 + (gameKey - keys::KP_0);
  for (const KeyPair& pair : kSpecialKeys) {
    if (pair.game == gameKey) return pair.glfw;
  }
  return GLFW_KEY_UNKNOWN;
}

class GlfwBackend : public Backend {
 public:
  bool init() override { return glfwInit() == GLFW_TRUE; }

  void terminate() override {
    glfwTerminate();
    window_ = nullptr;
    events_.clear();
    modifiers_ = 0;
    interval_ = -1;
    pacer_ = FramePacer();
  }

  bool openWindow(const WindowSpec& spec) override {
    glfwDefaultWindowHints();
    if (spec.redBits > 0) glfwWindowHint(GLFW_RED_BITS, spec.redBits);
    if (spec.greenBits > 0) glfwWindowHint(GLFW_GREEN_BITS, spec.greenBits);
    if (spec.blueBits > 0) glfwWindowHint(GLFW_BLUE_BITS, spec.blueBits);
    if (spec.alphaBits > 0) glfwWindowHint(GLFW_ALPHA_BITS, spec.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, spec.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, spec.stencilBits);
    glfwWindowHint(GLFW_VISIBLE, spec.visible ? GLFW_TRUE : GLFW_FALSE);
    // The game draws at any size: the player may size the window as they like.
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    GLFWmonitor* monitor = spec.mode == WindowMode::Fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    const GLFWvidmode* desktop = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (desktop) {
      // The desktop's own mode: no mode switch, which many displays (and every Wayland
      // one) refuse, and nothing for the other windows to be shuffled around for.
      glfwWindowHint(GLFW_RED_BITS, desktop->redBits);
      glfwWindowHint(GLFW_GREEN_BITS, desktop->greenBits);
      glfwWindowHint(GLFW_BLUE_BITS, desktop->blueBits);
      glfwWindowHint(GLFW_REFRESH_RATE, desktop->refreshRate);
      window_ = glfwCreateWindow(desktop->width, desktop->height, WINDOW_TITLE, monitor, nullptr);
    } else if (!monitor) {
      window_ = glfwCreateWindow(spec.width, spec.height, WINDOW_TITLE, nullptr, nullptr);
    }
    if (!window_ && monitor) {
      // A display that refuses the full-screen mode still gets the game, in a window.
      window_ = glfwCreateWindow(spec.width, spec.height, WINDOW_TITLE, nullptr, nullptr);
    }
    if (!window_) return false;
    glfwMakeContextCurrent(window_);
    glfwSetInputMode(window_, GLFW_STICKY_KEYS, sticky_ ? GLFW_TRUE : GLFW_FALSE);
    glfwSetKeyCallback(window_, &GlfwBackend::onKey);
    glfwSetCharCallback(window_, &GlfwBackend::onChar);
    glfwSetWindowRefreshCallback(window_, [](GLFWwindow*) { woken_ = true; });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow*, int) { woken_ = true; });
    glfwSetWindowCloseCallback(window_, [](GLFWwindow*) { woken_ = true; });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow*, int, int) { woken_ = true; });
    GLFWmonitor* display = monitor ? monitor : glfwGetPrimaryMonitor();
    const GLFWvidmode* videoMode = display ? glfwGetVideoMode(display) : nullptr;
    pacer_.setRefreshRate(videoMode ? videoMode->refreshRate : 0);
    if (interval_ >= 0) applySwapInterval();
    return true;
  }

  void enable(Feature feature) override {
    if (feature == STICKY_KEYS) {
      sticky_ = true;
      if (window_) glfwSetInputMode(window_, GLFW_STICKY_KEYS, GLFW_TRUE);
    }
  }

  bool nextEvent(InputEvent& event) override {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
  }

  int getKey(int key) override {
    if (!window_) return KEY_RELEASE;
    const int glfwKey = toGlfwKey(key);
    if (glfwKey == GLFW_KEY_UNKNOWN) return KEY_RELEASE;
    return glfwGetKey(window_, glfwKey) == GLFW_PRESS ? KEY_PRESS : KEY_RELEASE;
  }

  double getTime() override { return glfwGetTime(); }

  void swapBuffers() override {
    if (!window_) return;
    glfwSwapBuffers(window_);
    // Waiting after the swap keeps the shown frame prompt and the keys that the next
    // frame reads fresh. A key, a window to redraw, a focus change or a close request
    // ends the wait at once, so that a slow screen still answers without delay.
    const double wait = pacer_.frameDone(glfwGetTime());
    woken_ = false;
    glfwPollEvents();
    const double end = glfwGetTime() + wait;
    for (double left = wait; left > 0.0 && !woken_; left = end - glfwGetTime()) glfwWaitEventsTimeout(left);
  }

  int getWindowParam(WindowParam param) override {
    if (!window_) return 0;
    switch (param) {
      case OPENED:
        return glfwWindowShouldClose(window_) ? 0 : 1;
      case ACTIVE:
        return glfwGetWindowAttrib(window_, GLFW_FOCUSED);
    }
    return 0;
  }

  void getFramebufferSize(int& width, int& height) override {
    width = height = 0;
    if (window_) glfwGetFramebufferSize(window_, &width, &height);
  }

  void setFrameRateLimit(double framesPerSecond) override { pacer_.setFrameRateLimit(framesPerSecond); }

  PadState getPad() override {
    PadState pad;
    for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
      GLFWgamepadstate state;
      if (!glfwJoystickIsGamepad(jid) || !glfwGetGamepadState(jid, &state)) continue;
      pad.connected = true;
      for (int i = 0; i < PadState::BUTTONS; ++i) pad.buttons[i] = state.buttons[i] == GLFW_PRESS;
      for (int i = 0; i < PadState::AXES; ++i) pad.axes[i] = state.axes[i];
      break;
    }
    return pad;
  }

  bool updatePadMappings(const char* mappings) override { return glfwUpdateGamepadMappings(mappings) == GLFW_TRUE; }

  // Kept until the window exists when asked for earlier: the interval belongs to its context.
  void setSwapInterval(int interval) override {
    interval_ = interval > 0 ? interval : 0;
    if (window_) applySwapInterval();
  }

 private:
  static void onKey(GLFWwindow*, int key, int, int action, int) {
    // The game sees presses and releases; held-key repeats are not reported, nor the
    // characters they type (GLFW passes those on right after the key).
    repeating_ = action == GLFW_REPEAT;
    if (repeating_) return;
    woken_ = true;
    const int gameKey = translateGlfwKey(key);
    if (gameKey < 0) return;
    const int gameAction = action == GLFW_PRESS ? KEY_PRESS : KEY_RELEASE;
    // Tracked from the events themselves: asking GLFW would use up a sticky key's one
    // reading that the game's key polling is owed. GLFW reports every held key as
    // released when the window loses the focus, so this never sticks.
    const unsigned bit = modifierBit(gameKey);
    modifiers_ = gameAction == KEY_PRESS ? (modifiers_ | bit) : (modifiers_ & ~bit);
    events_.push_back(InputEvent{gameKey, gameAction, 0, modifiers_});
  }

  static void onChar(GLFWwindow*, unsigned int codepoint) {
    // A W held down through the finish would otherwise fill the name box with Ws.
    if (repeating_) return;
    woken_ = true;
    events_.push_back(InputEvent{-1, KEY_PRESS, codepoint, modifiers_});
  }

  void applySwapInterval() {
    glfwSwapInterval(interval_);
    pacer_.setSwapInterval(interval_);
  }

  GLFWwindow* window_ = nullptr;
  bool sticky_ = false;
  int interval_ = -1;  // -1: never asked for, the driver's default stays
  FramePacer pacer_;
  static std::deque<InputEvent> events_;  // collected in the swaps, taken by nextEvent
  static unsigned modifiers_;              // left modifiers down, as the events say
  static bool repeating_;  // the key event just before was a held key's repeat
  static bool woken_;  // an event since the last swap that wants the next frame now
};

std::deque<InputEvent> GlfwBackend::events_;
unsigned GlfwBackend::modifiers_ = 0;
bool GlfwBackend::repeating_ = false;
bool GlfwBackend::woken_ = false;

std::unique_ptr<Backend>& current() {
  static std::unique_ptr<Backend> instance;
  return instance;
}

}  // namespace

unsigned modifierBit(int gameKey) {
  switch (gameKey) {
    case keys::LCTRL:
      return MOD_LCTRL;
    case keys::LALT:
      return MOD_LALT;
    case keys::LSHIFT:
      return MOD_LSHIFT;
    default:
      return 0;
  }
}

int translateGlfwKey(int glfwKey) {
  if (glfwKey >= 0 && glfwKey < 256) return glfwKey;
  if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F25) return keys::F1 + (glfwKey - GLFW_KEY_F1);
  if (glfwKey >= GLFW_KEY_KP_0 && glfwKey <= GLFW_KEY_KP_9) return keys::KP_0 + (glfwKey - GLFW_KEY_KP_0);
  for (const KeyPair& pair : kSpecialKeys) {
    if (pair.glfw == glfwKey) return pair.game;
  }
  return -1;
}

std::unique_ptr<Backend> makeGlfwBackend() { return std::make_unique<GlfwBackend>(); }

Backend& backend() {
  if (!current()) current() = makeGlfwBackend();
  return *current();
}

void setBackend(std::unique_ptr<Backend> replacement) { current() = std::move(replacement); }

}  // namespace platform
