// The benchmark every player can run, `streamflight --benchmark [LEVEL]`: the pilot flies
// a level with the player's look and the frame times are printed. The figures and the
// choice of level are shared with the benchmarks in bench/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GameDataStore;

// Frame times in milliseconds: nearest-rank median, 95th and 99th percentile.
struct FrameTimeFigures {
  double median = 0.0;
  double p95 = 0.0;
  double p99 = 0.0;
};
// From frame times in any order; all zero when there are none.
FrameTimeFigures frameTimeFigures(std::vector<double> milliseconds);

// What the command line asks for: nothing without "--benchmark"; else the argument after
// it (the level), or "" when there is none or it is an option such as "-f".
std::optional<std::string> benchmarkRequest(int argc, char** argv);

// Length of a level's course: units along the reference points of its tunnels (0 when
// the file cannot be read).
double courseLength(const std::string& levelPath);
// Index of the level with the longest course in the list (the first of equals); -1 when
// the list is empty.
int longestLevel(const GameDataStore& data);
// Index of the level whose file is named `name`: the path as the game data file writes
// it, or its last part, with or without ".txt" ("asteroid_belt"); / and \ are the same.
// -1 when no level matches.
int levelByFileName(const GameDataStore& data, const std::string& name);

// Runs the benchmark in the started game on the level named (longest when ""), or on the
// course of the day of `course` when there is one; prints the figures and returns the
// exit code: 0, or 2 when there is no such level or no race.
int runBenchmark(const std::string& level, std::optional<std::uint32_t> course = std::nullopt);
