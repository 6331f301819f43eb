// The exhaust seeds its random start data from the calendar second. A test program that
// compares pictures includes this once: every call of time() in it then gives one fixed
// second, so every frame it draws repeats, however long the drawing before it took.
#pragma once

#include <ctime>

extern "C" time_t time(time_t* out) {
  constexpr time_t FIXED = 1765000000;
  if (out) *out = FIXED;
  return FIXED;
}
