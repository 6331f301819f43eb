// libFuzzer entry point for the ghost file and best-splits readers: any bytes must read
// without a crash, a run that reads must play back as a player sees it (a finite pose at
// every moment of the run and beyond) and write back to the same run, and the same for
// the best splits. The seeds are tests/fixtures/ghosts and tests/fuzz/ghost_file_seeds.
#include <cmath>
#include <cstdlib>
#include <string>

#include "save/ghost_run.hpp"

namespace {

// The course of the seeds in tests/fixtures/ghosts.
constexpr std::uint32_t kCourse = 0x5346c0deu;

bool finite(const GhostPose& p) {
  return std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z) &&
         std::isfinite(p.orientation.x) && std::isfinite(p.orientation.y) && std::isfinite(p.orientation.z) &&
         std::isfinite(p.orientation.w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  GhostRun run;
  std::string why;
  if (decodeGhostRun(bytes, kCourse, run, why)) {
    // Every stretch between two samples, as the race plays it frame by frame.
    for (std::size_t i = 0; i < run.samples.size(); ++i) {
      const float t = (static_cast<float>(i) + 0.37f) / GhostRun::SAMPLES_PER_SECOND;
      if (!finite(run.poseAt(t))) std::abort();
    }
    for (float t : {-1.0f, 0.0f, 1e9f, INFINITY, NAN}) {
      if (!finite(run.poseAt(t))) std::abort();
    }
    GhostRun again;
    if (!decodeGhostRun(encodeGhostRun(run), kCourse, again, why)) std::abort();
    if (again.splits != run.splits || again.samples.size() != run.samples.size() ||
        again.finishMilliseconds != run.finishMilliseconds) {
      std::abort();
    }
  } else if (why.empty()) {
    std::abort();  // a refusal always says why: the console line needs it
  }

  BestSplits best;
  if (decodeBestSplits(bytes, kCourse, best, why)) {
    BestSplits again;
    if (!decodeBestSplits(encodeBestSplits(best), kCourse, again, why) || again.stretches != best.stretches) {
      std::abort();
    }
    best.theoreticalBest();
  }
  return 0;
}
