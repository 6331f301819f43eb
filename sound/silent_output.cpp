// Silent output on OpenAL Soft's loopback device. OpenAL Soft picks its driver
// once per process, so a failed default device cannot be retried with another.
#include "sound/silent_output.hpp"

#include <AL/alc.h>
#include <AL/alext.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr ALCint kFrequency = 44100;
constexpr ALCsizei kChunkFrames = 1024;  // about 23 ms, a usual device period

struct Output {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::thread mixer;
  std::atomic<bool> stopping{false};

  ~Output() { shut(); }

  void shut() {
    if (mixer.joinable()) {
      stopping = true;
      mixer.join();
    }
    if (context != nullptr) {
      if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
      context = nullptr;
    }
    if (device != nullptr) {
      alcCloseDevice(device);
      device = nullptr;
    }
  }
};

Output output;

// Stands in for a device's mixer thread: mixes one period at a time and keeps to
// the wall clock, catching up after a late wake-up as a device would.
void renderLoop(ALCdevice* device, LPALCRENDERSAMPLESSOFT render) {
  std::vector<short> samples(static_cast<size_t>(kChunkFrames) * 2);
  const auto period = std::chrono::microseconds(1000000LL * kChunkFrames / kFrequency);
  auto next = std::chrono::steady_clock::now();
  while (!output.stopping) {
    render(device, samples.data(), kChunkFrames);
    next += period;
    std::this_thread::sleep_until(next);
  }
}

}  // namespace

namespace SilentOutput {

bool open() {
  if (output.mixer.joinable()) return alcMakeContextCurrent(output.context) == ALC_TRUE;

  auto openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (openDevice == nullptr || render == nullptr) return false;

  output.device = openDevice(nullptr);
  if (output.device == nullptr) return false;
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                               ALC_SHORT_SOFT, ALC_FREQUENCY, kFrequency, 0};
  output.context = alcCreateContext(output.device, attributes);
  if (output.context == nullptr || alcMakeContextCurrent(output.context) != ALC_TRUE) {
    output.shut();
    return false;
  }
  output.stopping = false;
  output.mixer = std::thread(renderLoop, output.device, render);
  return true;
}

void close() { output.shut(); }

bool isOpen() { return output.mixer.joinable(); }

}  // namespace SilentOutput
