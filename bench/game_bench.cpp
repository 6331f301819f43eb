// Google Benchmark cases for the CPU hot paths that need the game around them:
// level loading (reading alone, and the whole load with tunnels, models and bodies),
// model loading (parsing alone, and with the GL upload), particle emission and the
// race step. The game is started once on the test platform in the runtime directory.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <ext/stdio_filebuf.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "flow/application.hpp"
#include "flow/game_flow.hpp"
#include "foundation/frame_context.hpp"
#include "foundation/host_path.hpp"
#include "objects/engine_particles.hpp"
#include "objects/model_disposal.hpp"
#include "objects/raumschiff.hpp"
#include "pilot/autopilot.hpp"
#include "race/physics_world.hpp"
#include "race/race.hpp"
#include "race/race_step.hpp"
#include "render/model.hpp"
#include "render/model_file.hpp"
#include "render/shader_library.hpp"
#include "track/level.hpp"
#include "track/level_reader.hpp"
#include "track/stream_tunnel.hpp"

namespace {

// The physics world these benchmarks build and delete themselves, outside a race.
PhysicsWorld physics;

platform::TestBackend* gameClock = nullptr;
int longest = -1;

const std::string& longestPath() { return app.gameData->levels[longest].path; }

// A reader that keeps nothing: the cost of tokenising and grouping alone.
class CountingReader : public LevelReader {
 public:
  std::size_t points = 0;

 protected:
  void tunnel(const TunnelHeader&, const std::vector<RefPoint>& p) override { points += p.size(); }
  void obstacle(float, float, float, float, const std::string&) override {}
  void healthBox(float, float, float) override {}
  void sun(float, float, float, float) override {}
  void music(float, const std::string&) override {}
};

void BM_LevelRead(benchmark::State& state) {
  std::size_t points = 0;
  for (auto _ : state) {
    std::FILE* file = openGameFile(longestPath(), "r");
    CountingReader reader;
    reader.read(file, longestPath());
    std::fclose(file);
    points = reader.points;
  }
  state.counters["ref_points"] = static_cast<double>(points);
}

// What the race setup does with the level: load it (models and bodies of the placed
// objects), then build every tunnel's geometry, buffers and collision bodies.
void BM_LevelLoad(benchmark::State& state) {
  physics.build();
  std::size_t tunnels = 0;
  for (auto _ : state) {
    Level level;
    level.load(longestPath());
    for (StreamTunnel* tunnel : level.tunnels) tunnel->LoadBO();
    tunnels = level.tunnels.size();
    state.PauseTiming();
    level.clear();
    state.ResumeTiming();
  }
  physics.deleteWorld();
  physics.deleteSupport();
  state.counters["tunnels"] = static_cast<double>(tunnels);
}

std::string fileText(const std::string& gamePath) {
  std::ifstream in(hostPath(gamePath), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* const kModels[] = {"data\\starship_out.txt", "data\\skybox.txt", "data\\asteroid.txt"};

void BM_ModelParse(benchmark::State& state) {
  const std::string text = fileText(kModels[state.range(0)]);
  std::size_t blocks = 0;
  for (auto _ : state) {
    const ModelFileData data = parseModelFile(text);
    benchmark::DoNotOptimize(buildModelTree(data.blocks));
    blocks = data.blocks.size();
  }
  state.SetLabel(kModels[state.range(0)]);
  state.counters["blocks"] = static_cast<double>(blocks);
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}

// From the file to buffers, textures and the sub-object tree, as the race setup loads models.
void BM_ModelLoad(benchmark::State& state) {
  const GLuint program = ShaderLibrary::program(ShaderSlot::Std)->program;
  for (auto _ : state) {
    Model* model = loadModelFile(kModels[state.range(0)], program, program);
    benchmark::DoNotOptimize(model);
    state.PauseTiming();
    destroyModel(model);
    state.ResumeTiming();
  }
  state.SetLabel(kModels[state.range(0)]);
}

// One frame of emission for one engine at the race's rates; the emitter moves by
// range(0) units per frame (0 at rest, 35 = the speed scale, full rate).
void BM_ParticleEmission(benchmark::State& state) {
  EngineParticles particles;
  particles.speedScale = 35.0f;
  particles.init(Vector4{0.0f, 0.0f, 0.25f, 1.0f}, 30000.0f, 500000.0f, 0.06f, 0.1f, 0.05f, 1.0f);
  const float step = static_cast<float>(state.range(0));
  Matrix4 emitter = Matrix4::scalar(1.0f);
  double now = 10.0;
  long long emitted = 0;
  particles.update(emitter, 1.0f / 60.0f, now, 1000);
  for (auto _ : state) {
    emitter = Matrix4::translate(emitter, Vector3{0.0f, 0.0f, -step});
    now += 1.0 / 60.0;
    emitted += particles.emissionCount(1.0f / 60.0f);
    benchmark::DoNotOptimize(particles.update(emitter, 1.0f / 60.0f, now, 1000));
  }
  state.counters["particles_per_frame"] = static_cast<double>(emitted) / static_cast<double>(state.iterations());
  particles.release();
}

// The ship's update and the race step (physics, contacts, gates, listener, camera
// distance) on the longest level, with the game's pilot steering.
void BM_RaceStep(benchmark::State& state) {
  auto begin = [] {
    bench::startRace(*gameClock, longest);
    return std::make_unique<Autopilot>(*race->level, *race->ship);
  };
  std::unique_ptr<Autopilot> pilot = begin();
  for (auto _ : state) {
    if (flow.gameState != GameState::Racing) {
      state.PauseTiming();
      bench::endRace(*gameClock);
      pilot = begin();
      state.ResumeTiming();
    }
    pilot->steer(*race->ship);
    frame.frameDelta = 1.0 / 60.0;
    gameClock->advance(frame.frameDelta);
    updateShip(*race);
    stepRace(*race);
  }
  bench::endRace(*gameClock);
}

BENCHMARK(BM_LevelRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelParse)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleEmission)->Arg(0)->Arg(17)->Arg(35)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaceStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The game's console lines go to /dev/null; the report goes where standard output went.
  std::FILE* results = bench::prepareRun(false);
  __gnu_cxx::stdio_filebuf<char> resultBuffer(fileno(results), std::ios::out);
  std::ostream report(&resultBuffer);
  gameClock = &bench::startGame();
  longest = bench::longestLevel(nullptr, nullptr);
  if (longest < 0) return 1;
  benchmark::ConsoleReporter console(isatty(fileno(results)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                             : benchmark::ConsoleReporter::OO_Tabular);
  console.SetOutputStream(&report);
  console.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&console);
  report.flush();
  benchmark::Shutdown();
  flow.running = false;
  shutDown();
  return 0;
}
