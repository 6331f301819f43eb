// Test backend: deterministic clock and scripted keyboard for tests of the game flow.
#include "platform/test_platform.hpp"

#include "platform/key_codes.hpp"

namespace platform {

TestBackend::TestBackend(bool withWindow) {
  if (withWindow) real_ = makeGlfwBackend();
}

bool TestBackend::init() { return real_ ? real_->init() : true; }

void TestBackend::terminate() {
  if (real_) real_->terminate();
  opened_ = false;
}

bool TestBackend::openWindow(const WindowSpec& spec) {
  spec_ = spec;
  if (real_) {
    WindowSpec hidden = spec;
    hidden.mode = WindowMode::Windowed;
    hidden.visible = false;
    if (!real_->openWindow(hidden)) return false;
  }
  opened_ = true;
  return true;
}

void TestBackend::enable(Feature feature) {
  if (feature == STICKY_KEYS) sticky_ = true;
}

bool TestBackend::nextEvent(InputEvent& event) {
  if (collected_.empty()) return false;
  event = collected_.front();
  collected_.pop_front();
  return true;
}

int TestBackend::getKey(int key) {
  if (down_.count(key)) return KEY_PRESS;
  if (stuck_.erase(key)) return KEY_PRESS;
  return KEY_RELEASE;
}

void TestBackend::swapBuffers() {
  ++swaps_;
  if (real_) {
    real_->swapBuffers();
    // The hidden window's own events are no test's keys.
    InputEvent ignored;
    while (real_->nextEvent(ignored)) {
    }
  }
  while (!pending_.empty()) {
    InputEvent event = pending_.front();
    pending_.pop_front();
    if (event.key >= 0 && event.action == KEY_PRESS) {
      down_.insert(event.key);
    } else if (event.key >= 0) {
      if (down_.erase(event.key) && sticky_) stuck_.insert(event.key);
    }
    for (int key : down_) event.modifiers |= modifierBit(key);
    collected_.push_back(event);
  }
}

int TestBackend::getWindowParam(WindowParam param) {
  switch (param) {
    case OPENED:
      return opened_ ? 1 : 0;
    case ACTIVE:
      return focused_ ? 1 : 0;
  }
  return 0;
}

void TestBackend::getFramebufferSize(int& width, int& height) {
  width = framebufferWidth_ >= 0 ? framebufferWidth_ : spec_.width;
  height = framebufferHeight_ >= 0 ? framebufferHeight_ : spec_.height;
}

// Recorded only: frames under the test clock run as fast as they can, without
// waiting for the display or a frame-rate cap.
void TestBackend::setSwapInterval(int interval) { interval_ = interval; }

namespace {
// The character a US layout types with a key, unshifted; 0 for keys that type none here.
unsigned usCharacter(int key) {
  if (key >= 'A' && key <= 'Z') return static_cast<unsigned>(key - 'A' + 'a');
  if (key == keys::SPACE) return ' ';
  return 0;
}
}  // namespace

void TestBackend::press(int key) { press(key, usCharacter(key)); }
void TestBackend::press(int key, unsigned character) {
  pending_.push_back(InputEvent{key, KEY_PRESS, 0, 0});
  if (character != 0) type(character);
}
void TestBackend::release(int key) { pending_.push_back(InputEvent{key, KEY_RELEASE, 0, 0}); }
void TestBackend::tap(int key) { tap(key, usCharacter(key)); }
void TestBackend::tap(int key, unsigned character) {
  press(key, character);
  release(key);
}
void TestBackend::type(unsigned character) { pending_.push_back(InputEvent{-1, KEY_PRESS, character, 0}); }

TestBackend& installTestBackend(bool withWindow) {
  auto backend = std::make_unique<TestBackend>(withWindow);
  TestBackend& ref = *backend;
  setBackend(std::move(backend));
  return ref;
}

}  // namespace platform
