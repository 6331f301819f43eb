// The one door to the operating system: window and GL context, keyboard and clock.
// The game calls only these functions; a backend carries them out (GLFW 3 for the
// real game, a test backend with its own clock and injected keys for tests).
#pragma once

#include <memory>

namespace platform {

enum class WindowMode { Windowed, Fullscreen };
enum WindowParam { OPENED = 1, ACTIVE = 2 };
enum Feature { STICKY_KEYS = 1 };

// The left modifier keys, as bits of InputEvent::modifiers.
enum Modifier : unsigned { MOD_LCTRL = 1, MOD_LALT = 2, MOD_LSHIFT = 4 };

// One thing the player did at the keyboard, in the order the window system reported
// it: a key going down or up, or a character typed (as the keyboard layout gives it).
struct InputEvent {
  int key = -1;            // the game's key code; -1 for a typed character
  int action = 0;          // KEY_PRESS or KEY_RELEASE (key_codes.hpp)
  unsigned character = 0;  // the Unicode code point of a typed character
  // The left modifiers held at the moment of the event, whatever they are by the time
  // the game handles it: Ctrl+F3 pressed and let go within one frame is still Ctrl+F3.
  unsigned modifiers = 0;
};

// The first connected gamepad, in the standard layout of GLFW's gamepad API (its
// button and axis numbers: A 0, B 1, X 2, Y 3, ..., Back 6, Start 7, D-pad 11 to 14;
// sticks: axes 0 to 3, x right and y down; triggers: axes 4 and 5, -1 at rest, 1 pressed).
struct PadState {
  static constexpr int BUTTONS = 15;
  static constexpr int AXES = 6;
  bool connected = false;
  bool buttons[BUTTONS] = {};
  float axes[AXES] = {0, 0, 0, 0, -1, -1};
};

struct WindowSpec {
  // The window's size; full screen takes the desktop's current mode instead (no mode
  // switch), whatever its size.
  int width = 1024;
  int height = 768;
  int redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;  // 0: the window system's default
  int depthBits = 24;
  int stencilBits = 8;
  WindowMode mode = WindowMode::Windowed;
  bool visible = true;  // tests open a hidden window for a GL context
};

// What a backend must do. Key codes are the game's (key_codes.hpp).
class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool init() = 0;
  virtual void terminate() = 0;
  virtual bool openWindow(const WindowSpec& spec) = 0;
  virtual void enable(Feature feature) = 0;
  // Key tokens name positions on a US keyboard, whatever the layout; a typed
  // character comes as an event of its own, after the key press that typed it.
  // The oldest event that the swaps have collected and nobody has taken yet; false
  // when there is none. Events wait here until the game asks, however long.
  virtual bool nextEvent(InputEvent& event) = 0;
  virtual int getKey(int key) = 0;  // KEY_PRESS or KEY_RELEASE
  virtual double getTime() = 0;     // seconds since init
  // Also collects the window events: key presses and typed characters are queued
  // for nextEvent (key repeats dropped), held keys and the window state updated.
  virtual void swapBuffers() = 0;
  virtual int getWindowParam(WindowParam param) = 0;
  // The size in pixels of what the game draws into: the full screen's, or the window's
  // as the player has sized it. Changes between swaps; 0 x 0 while minimised.
  virtual void getFramebufferSize(int& width, int& height) = 0;
  // Frames per display refresh (1: vsync). The GLFW backend also caps the frame
  // rate itself by sleeping in the swap when the driver turns out to ignore it.
  virtual void setSwapInterval(int interval) = 0;
  // At most this many frames per second, for screens that hardly change; the swap
  // then waits, but a key press ends the wait at once. 0 lifts the limit.
  virtual void setFrameRateLimit(double framesPerSecond) = 0;
  // The first connected gamepad as the last swap found it.
  virtual PadState getPad() = 0;
  // Adds gamepad mappings in the SDL format (gamecontrollerdb.txt) to the built-in
  // ones; false when the text holds none the window system could take.
  virtual bool updatePadMappings(const char* mappings) = 0;
};

// The backend in use; the GLFW backend unless a test installed its own.
Backend& backend();
// Installs a backend (tests); null restores the GLFW backend.
void setBackend(std::unique_ptr<Backend> replacement);
std::unique_ptr<Backend> makeGlfwBackend();

// The calls the game makes, forwarded to the backend.
inline bool init() { return backend().init(); }
inline void terminate() { backend().terminate(); }
inline bool openWindow(const WindowSpec& spec) { return backend().openWindow(spec); }
inline void enable(Feature feature) { backend().enable(feature); }
inline bool nextEvent(InputEvent& event) { return backend().nextEvent(event); }
inline int getKey(int key) { return backend().getKey(key); }
inline double getTime() { return backend().getTime(); }
inline void swapBuffers() { backend().swapBuffers(); }
inline int getWindowParam(WindowParam param) { return backend().getWindowParam(param); }
inline void getFramebufferSize(int& width, int& height) { backend().getFramebufferSize(width, height); }
inline void setSwapInterval(int interval) { backend().setSwapInterval(interval); }
inline void setFrameRateLimit(double framesPerSecond) { backend().setFrameRateLimit(framesPerSecond); }
inline PadState getPad() { return backend().getPad(); }
inline bool updatePadMappings(const char* mappings) { return backend().updatePadMappings(mappings); }

// The window title: the game's name.
constexpr const char* WINDOW_TITLE = "Streamflight";

// The Modifier bit of a left modifier key; 0 for every other key.
unsigned modifierBit(int gameKey);

// Translates a GLFW 3 key code into the game's; -1 for keys the game does not know.
int translateGlfwKey(int glfwKey);

}  // namespace platform
