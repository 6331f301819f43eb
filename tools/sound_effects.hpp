// The game's sound effects: engine start, idle and work layers, wall hit,
// breakdown, menu click and ping. Returns sample buffers ready to write.
#pragma once

#include <vector>

namespace effects {

const int RATE = 44100;

// Mono: the engine sounds and the hit are placed in 3D.
std::vector<float> engineIdle();     // loops seamlessly
std::vector<float> engineStartup();  // ends where the idle loop begins, for the queue
std::vector<float> engineWork();     // loops seamlessly; the game raises its pitch with speed
std::vector<float> shieldHit();
// Stereo (interleaved): sources that are not placed must not fade with the
// listener's distance from the origin, and OpenAL never places stereo sounds.
std::vector<float> breakdown();
std::vector<float> menuClick();
std::vector<float> menuPing();

}  // namespace effects
