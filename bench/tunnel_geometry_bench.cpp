// Google Benchmark cases for the tunnel geometry: a long curving course, cut and
// meshed as LoadBO does it, reported per build and per ring.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "track/line_list.hpp"
#include "track/tunnel_geometry.hpp"

namespace {

// A winding, climbing course of `count` reference points, 8 units apart.
std::vector<RefPoint> windingCourse(int count) {
  std::vector<RefPoint> points;
  for (int i = 0; i < count; ++i) {
    const float t = 0.08f * static_cast<float>(i);
    points.push_back(RefPoint{60.0f * std::sin(t), 25.0f * std::sin(0.5f * t), 8.0f * static_cast<float>(i),
                              5.0f + std::sin(t), 4.0f + std::cos(t)});
  }
  return points;
}

void BM_TunnelGeometry(benchmark::State& state) {
  const std::vector<RefPoint> course = windingCourse(static_cast<int>(state.range(0)));
  const int passes = static_cast<int>(state.range(1));
  const std::array<float, 4> color{0, 1, 1, 1};
  std::size_t rings = 0;
  for (auto _ : state) {
    std::vector<RefPoint> points = course;
    for (int pass = 0; pass < passes; ++pass) points = cutCorners(points);
    TunnelGeometry geometry;
    LineList lines;
    std::string problem;
    benchmark::DoNotOptimize(buildTunnelGeometry(points, color, geometry, &lines, problem));
    rings = points.size() - 2;
    benchmark::DoNotOptimize(geometry.surfaceVertices.data());
  }
  state.counters["rings"] = static_cast<double>(rings);
  state.counters["per_ring"] =
      benchmark::Counter(static_cast<double>(rings) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_TunnelGeometry)->Args({200, 2})->Args({50, 1})->Args({5, 0})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
