// The one door to the operating system: window and GL context, keyboard and clock.
// The game calls only these functions; a backend carries them out (GLFW 3 for the
// real game, a test backend with its own clock and injected keys for tests).
#pragma once

#include <memory>

namespace platform {

enum class WindowMode { Windowed, Fullscreen };
enum WindowParam { OPENED = 1, ACTIVE = 2 };
enum Feature { STICKY_KEYS = 1 };

using KeyCallback = void (*)(int key, int action);
// Text typed, as the keyboard layout gives it: one Unicode code point per call.
using CharCallback = void (*)(unsigned codepoint);

struct WindowSpec {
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
  // Key tokens name positions on a US keyboard, whatever the layout; text comes
  // through the character callback, after the key press that typed it.
  virtual void setKeyCallback(KeyCallback callback) = 0;
  virtual void setCharCallback(CharCallback callback) = 0;
  virtual int getKey(int key) = 0;  // KEY_PRESS or KEY_RELEASE
  virtual double getTime() = 0;     // seconds since init
  virtual void swapBuffers() = 0;   // also delivers pending window events
  virtual int getWindowParam(WindowParam param) = 0;
  // Frames per display refresh (1: vsync). The GLFW backend also caps the frame
  // rate itself by sleeping in the swap when the driver turns out to ignore it.
  virtual void setSwapInterval(int interval) = 0;
  // At most this many frames per second, for screens that hardly change; the swap
  // then waits, but a key press ends the wait at once. 0 lifts the limit.
  virtual void setFrameRateLimit(double framesPerSecond) = 0;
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
inline void setKeyCallback(KeyCallback callback) { backend().setKeyCallback(callback); }
inline void setCharCallback(CharCallback callback) { backend().setCharCallback(callback); }
inline int getKey(int key) { return backend().getKey(key); }
inline double getTime() { return backend().getTime(); }
inline void swapBuffers() { backend().swapBuffers(); }
inline int getWindowParam(WindowParam param) { return backend().getWindowParam(param); }
inline void setSwapInterval(int interval) { backend().setSwapInterval(interval); }
inline void setFrameRateLimit(double framesPerSecond) { backend().setFrameRateLimit(framesPerSecond); }

// The window title: the game's name.
constexpr const char* WINDOW_TITLE = "Streamflight";

// Translates a GLFW 3 key code into the game's; -1 for keys the game does not know.
int translateGlfwKey(int glfwKey);

}  // namespace platform
