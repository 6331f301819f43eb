// Streamflight's entry point: start-up, main loop and shutdown live in application.
#include <cstdio>

#include "app/application.hpp"

int main(int argc, char** argv) {
  // Log lines reach a file or pipe as they happen, not when a buffer fills.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return runGame(argc, argv);
}
