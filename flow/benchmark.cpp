// The player's benchmark: level choice, the flight through the game's own main loop with
// the pilot at the controls, and the frame-time figures.
#include "flow/benchmark.hpp"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "flow/app_objects.hpp"
#include "flow/course_of_the_day.hpp"
#include "flow/game_flow.hpp"
#include "flow/main_loop.hpp"
#include "flow/pilot_flow.hpp"
#include "foundation/console_log.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/frame_context.hpp"
#include "foundation/host_path.hpp"
#include "platform/window.hpp"
#include "race/auto_render_scale.hpp"
#include "race/race.hpp"
#include "save/author_run.hpp"
#include "save/game_data_store.hpp"
#include "track/level_reader.hpp"

// Picks a level, has the pilot fly it and turns the gaps between racing frames into printed
// figures. runBenchmark resolves the level and sets the look, then calls flyBenchmark for up to
// two flights, at render scale 100 and at Auto, and passes their frame times to frameTimeFigures.
// Course lengths and counts come from small LevelReader subclasses that add things up while a
// level file is read. The flights run on the game's own flow, race and settings, so a setting must
// be in place before the flight it applies to.
FrameTimeFigures frameTimeFigures(std::vector<double> milliseconds) {
  FrameTimeFigures f;
  if (milliseconds.empty()) return f;
  std::sort(milliseconds.begin(), milliseconds.end());
  const std::size_t n = milliseconds.size();
  // Nearest rank: the smallest time that at least the share p of all frames stays within.
  auto rank = [&](double p) {
    // The 1e-9 keeps a product that rounding pushed just above a whole number from being lifted to
    // the next rank. With 10 frames, 0.50 gives rank 5 and 0.95 gives 9.5, so rank 10, the slowest
    // frame.
    const std::size_t index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(n) - 1e-9));
    // Ranks count from 1, the vector from 0. The clamp holds the rank within 1..n, so the
    // subtraction cannot wrap below zero.
    return milliseconds[std::clamp<std::size_t>(index, 1, n) - 1];
  };
  f.median = rank(0.50);
  f.p95 = rank(0.95);
  f.p99 = rank(0.99);
  return f;
}

std::optional<std::string> benchmarkRequest(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!argv[i] || std::strcmp(argv[i], "--benchmark") != 0) continue;
    // parseCommandLine skips the level by this same test, and the two must agree: "--benchmark -f"
    // leaves "-f" to be read as an option and yields "" here.
    if (i + 1 < argc && argv[i + 1] && argv[i + 1][0] != '-') return std::string(argv[i + 1]);
    return std::string();
  }
  return std::nullopt;
}

namespace {

// Sums the straight-line length between the reference points of every tunnel.
class CourseMeasure : public LevelReader {
 public:
  double length = 0.0;

 protected:
  void tunnel(const TunnelHeader&, const std::vector<RefPoint>& points) override {
    // Starting at 1 pairs each point with the one before it, so a tunnel of one point or none adds
    // nothing. Gaps between two tunnels are not counted. The points (0,0,0) and (3,4,0) add 5.
    for (std::size_t i = 1; i < points.size(); ++i) {
      const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y,
                   dz = points[i].z - points[i - 1].z;
      length += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
  }
  void obstacle(float, float, float, float, const std::string&) override {}
  void healthBox(float, float, float) override {}
  void sun(float, float, float, float) override {}
  void music(float, const std::string&) override {}
};

std::string withSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

double courseLength(const std::string& levelPath) {
  std::FILE* file = openGameFile(levelPath, "r");
  if (!file) return 0.0;
  CourseMeasure measure;
  measure.read(file, levelPath);
  std::fclose(file);
  return measure.length;
}

int longestLevel(const GameDataStore& data) {
  int best = -1;
  // Below the 0 that courseLength gives for a file it cannot open, so even such a level can be
  // chosen and -1 is left for an empty list.
  double bestLength = -1.0;
  for (std::size_t i = 0; i < data.levels.size(); ++i) {
    const double length = courseLength(data.levels[i].path);
    // Strictly greater, so the earlier of two equally long levels stays.
    if (length > bestLength) {
      bestLength = length;
      best = static_cast<int>(i);
    }
  }
  return best;
}

int levelByFileName(const GameDataStore& data, const std::string& name) {
  const std::string wanted = withSlashes(name);
  // An empty name would otherwise match a path that ends in a slash, whose last part is empty too.
  if (wanted.empty()) return -1;
  for (std::size_t i = 0; i < data.levels.size(); ++i) {
    const std::string path = withSlashes(data.levels[i].path);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the file
    // name.
    const std::string file = path.substr(path.rfind('/') + 1);
    const std::string stem = file.size() > 4 && file.compare(file.size() - 4, 4, ".txt") == 0
                                 ? file.substr(0, file.size() - 4)
                                 : file;
    // For "levels\asteroid_belt.txt" the names "levels/asteroid_belt.txt", "asteroid_belt.txt" and
    // "asteroid_belt" match; "levels/asteroid_belt" does not. Case counts.
    if (wanted == path || wanted == file || wanted == stem) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// What a course holds, counted from its level file.
class CourseCount : public LevelReader {
 public:
  int tubes = 0, obstacles = 0, healthBoxes = 0, suns = 0;

 protected:
  void tunnel(const TunnelHeader&, const std::vector<RefPoint>&) override { ++tubes; }
  void obstacle(float, float, float, float, const std::string&) override { ++obstacles; }
  void healthBox(float, float, float) override { ++healthBoxes; }
  void sun(float, float, float, float) override { ++suns; }
  void music(float, const std::string&) override {}
};

std::string courseFigures(std::uint32_t seed, const std::string& levelPath) {
  CourseCount count;
  // If the file cannot be opened the counts stay 0 and the line is still built. courseLength below
  // opens the file a second time for the length.
  if (std::FILE* file = openGameFile(levelPath, "r")) {
    count.read(file, levelPath);
    std::fclose(file);
  }
  char text[200];
  std::snprintf(text, sizeof text, "Course of seed %u: %.0f units, %d tubes, %d obstacles, %d health boxes, %d suns",
                seed, courseLength(levelPath), count.tubes, count.obstacles, count.healthBoxes, count.suns);
  const int author = authorMilliseconds(levelPath);
  return std::string(text) + (author > 0 ? "; author run " + formatRaceTime(author) : "");
}

// Expects the first state seen after Racing, not the one the flight finally stops in.
const char* howTheRaceEnded(GameState state) {
  switch (state) {
    case GameState::EnterName:
      return "the ship reached the finish";
    case GameState::GameOver:
      return "the shield gave out";
    case GameState::Quit:
      return "the game was ended";
    default:
      return "the pilot got stuck";
  }
}

// One flight of the pilot over the level: each racing frame's time and render scale.
struct BenchmarkFlight {
  // Grows in step with scales: the same index is the same frame in both.
  std::vector<double> frameMs;
  std::vector<int> scales;
  double seconds = 0.0;
  GameState after = GameState::Quit;  // the state the race left racing for
};

BenchmarkFlight flyBenchmark(int level, bool course) {
  BenchmarkFlight flight;
  startPilotedRace(level, PilotRole::Benchmark, course);
  double firstRacing = -1.0, lastRacing = -1.0;
  bool ended = false;
  // startPilotedRace must already have left MainMenu, or the loop ends before its first pass and
  // the flight has no frames.
  while (flow.running && flow.gameState != GameState::MainMenu) {
    mainLoopPass();
    const double now = platform::getTime();
    if (flow.gameState == GameState::Racing) {
      // A frame time runs from the end of one racing pass to the end of the next, so the first
      // racing pass only sets the mark. Passes ending at 10.000, 10.016 and 10.033 s give two
      // frames, 16 and 17 ms.
      if (lastRacing >= 0.0) {
        flight.frameMs.push_back(1000.0 * (now - lastRacing));
        flight.scales.push_back(race ? race->renderScale() : 100);
      }
      if (firstRacing < 0.0) firstRacing = now;
      lastRacing = now;
    } else if (lastRacing >= 0.0 && !ended) {
      // Kept once, so the screens that follow on the way to the main menu do not overwrite how the
      // race ended. If the loop stops while still racing, after keeps its initial Quit.
      flight.after = flow.gameState;
      ended = true;
    }
  }
  flight.seconds = lastRacing - firstRacing;
  return flight;
}

}  // namespace

int runBenchmark(const std::string& levelName, std::optional<std::uint32_t> course) {
  // Must come before data is bound, since prepareCourse may replace app.courseData. It logs its
  // own failures.
  if (course && !prepareCourse(*course)) return 2;
  const GameDataStore& data = course ? *app.courseData : *app.gameData;
  // A course wins over a level name; its store lists just that course, hence index 0.
  const int level = course ? 0 : levelName.empty() ? longestLevel(data) : levelByFileName(data, levelName);
  if (level < 0) {
    std::string known;
    for (const LevelEntry& entry : data.levels) known += (known.empty() ? "" : ", ") + entry.path;
    if (levelName.empty()) {
      logErrorLine("Benchmark: the game data file lists no level");
    } else {
      logErrorLine("Benchmark: no level \"" + levelName + "\" in the game data file (its levels: " +
                   (known.empty() ? "none" : known) + ")");
    }
    return 2;
  }
  const LevelEntry& entry = data.levels[level];
  // Every effect a player starts with, whatever the settings file turned off; the file
  // is not written.
  debugSwitches.motionBlurOff = false;
  debugSwitches.hdrOff = false;
  app.playerSettings.renderScale = 100;
  logLine("Benchmark: \"", entry.name, "\" (", entry.path, "), ", frame.screen.width, "x", frame.screen.height,
          ", all effects on, ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  // The machine's pace, not the display's.
  platform::setSwapInterval(0);
  if (course) logLine(courseFigures(*course, entry.path));
  const BenchmarkFlight full = flyBenchmark(level, course.has_value());
  // Fewer than two racing passes leave no frame time. Returning here also keeps the frame rate
  // below from dividing by a zero duration.
  if (full.frameMs.empty()) {
    logErrorLine("Benchmark: the race on \"" + entry.name + "\" did not run");
    return 2;
  }
  const FrameTimeFigures figures = frameTimeFigures(full.frameMs);
  char text[200];
  std::snprintf(text, sizeof text, "Benchmark: %zu frames in %.1f s of racing; %s", full.frameMs.size(), full.seconds,
                howTheRaceEnded(full.after));
  logLine(text);
  std::snprintf(text, sizeof text, "Frame time median: %.2f ms", figures.median);
  logLine(text);
  std::snprintf(text, sizeof text, "Frame time 95th percentile: %.2f ms", figures.p95);
  logLine(text);
  std::snprintf(text, sizeof text, "Frame time 99th percentile: %.2f ms", figures.p99);
  logLine(text);
  // The mean rate over the flight, not the inverse of the median: 600 frames in 10 s print 60.0,
  // however unevenly they were spread.
  std::snprintf(text, sizeof text, "Frames per second: %.1f", static_cast<double>(full.frameMs.size()) / full.seconds);
  logLine(text);

  // The same flight at the render scale Auto, as a player's race starts by default.
  if (!flow.running) return 0;
  app.playerSettings.renderScale = AUTO_RENDER_SCALE;
  const BenchmarkFlight automatic = flyBenchmark(level, course.has_value());
  if (automatic.frameMs.empty()) return 0;
  const FrameTimeFigures autoFigures = frameTimeFigures(automatic.frameMs);
  double scaleSum = 0.0;
  // Starts at the top of the range so that the first scale drawn below it takes over.
  int lowest = AutoRenderScale::HIGHEST;
  for (int scale : automatic.scales) {
    scaleSum += scale;
    lowest = std::min(lowest, scale);
  }
  std::snprintf(text, sizeof text,
                "Render scale Auto: frame time median %.2f ms, 95th percentile %.2f ms; scale mean %.0f %%, lowest %d %%",
                autoFigures.median, autoFigures.p95, scaleSum / static_cast<double>(automatic.scales.size()), lowest);
  logLine(text);
  return 0;
}
