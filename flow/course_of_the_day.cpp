// The course of the day: seeds and dates, the search for a course the pilot finishes,
// the kept files and their clean-up, and the progress shown while a course is made.
#include "flow/course_of_the_day.hpp"

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "course/daily_course.hpp"
#include "flow/app_objects.hpp"
#include "flow/flow_state.hpp"
#include "flow/screens.hpp"
#include "foundation/console_log.hpp"
#include "foundation/host_path.hpp"
#include "platform/window.hpp"
#include "save/atomic_file.hpp"
#include "save/author_run.hpp"
#include "save/medals.hpp"

namespace fs = std::filesystem;

namespace {

// A race at the pilot's pace is over long before this; a course that takes longer is no course.
constexpr double TRIAL_SECONDS = 300.0;
constexpr int SEEDS_TRIED = 100;

std::string folderOf(const std::string& gameDataPath) {
  const std::size_t end = gameDataPath.find_last_of("\\/");
  return end == std::string::npos ? "" : gameDataPath.substr(0, end + 1);
}

}  // namespace

bool findCourse(std::uint32_t seed, FoundCourse& found, const std::function<void(const std::string&)>& progress) {
  found = FoundCourse();
  found.seed = seed;
  for (int tried = 0; tried < SEEDS_TRIED; ++tried) {
    const std::uint32_t candidate = seed + static_cast<std::uint32_t>(tried);
    if (progress) progress("Laying out the course (seed " + std::to_string(candidate) + ")");
    CourseBuilder course;
    layOutDailyCourse(candidate, course);
    if (!checkDailyCourse(course).faults.empty()) continue;
    const PilotTrialResult trial = flyPilotTrial(course, TRIAL_SECONDS, [&](float share) {
      if (!progress) return;
      char line[80];
      std::snprintf(line, sizeof line, "The pilot tries the course: %.0f %%", 100.0f * share);
      progress(line);
    });
    if (!trial.finished) continue;
    found.laidOutFrom = candidate;
    found.text = dailyCourseText(candidate, course, COURSE_OF_THE_DAY);
    found.trial = trial;
    return true;
  }
  return false;
}

std::string courseFolder(const std::string& gameDataPath, std::uint32_t seed) {
  return folderOf(gameDataPath) + "courses\\" + std::to_string(seed);
}

std::string courseLevelPath(const std::string& gameDataPath, std::uint32_t seed) {
  return courseFolder(gameDataPath, seed) + "\\course.txt";
}

std::string courseGameDataPath(const std::string& gameDataPath, std::uint32_t seed) {
  return courseFolder(gameDataPath, seed) + "\\gamedata.txt";
}

bool keepCourse(const std::string& gameDataPath, const FoundCourse& found) {
  std::error_code error;
  fs::create_directories(hostPath(courseFolder(gameDataPath, found.seed)), error);
  const std::string level = courseLevelPath(gameDataPath, found.seed);
  if (!writeFileAtomically(hostPath(level), found.text)) return false;
  // The pilot's flight is the course's author run: its medals and the ghost a player races.
  if (found.trial.finished && playableGhostRun(found.trial.run) &&
      !writeFileAtomically(hostPath(authorRunPath(level)), encodeGhostRun(found.trial.run))) {
    return false;
  }
  const std::string data = courseGameDataPath(gameDataPath, found.seed);
  if (fs::exists(hostPath(data), error)) return true;
  // Shown beside it in the list: light years as the other levels give them, a tenth of its units.
  const int distance = static_cast<int>(found.trial.courseLength / 10.0f);
  return writeFileAtomically(hostPath(data), "LEVEL\n" + level + ";" + COURSE_OF_THE_DAY + ";" +
                                                 std::to_string(distance) + "\nHIGHSCORE\n");
}

int removeOldCourses(const std::string& gameDataPath, std::uint32_t today) {
  std::error_code error;
  const fs::path root = hostPath(folderOf(gameDataPath) + "courses");
  int removed = 0;
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_directory(error)) continue;
    std::uint32_t seed = 0;
    bool old = false;
    if (parseCourseSeed(it->path().filename().string(), seed) && isDateSeed(seed) && isDateSeed(today)) {
      old = daysBetween(seed, today) >= KEPT_COURSE_DAYS;
    } else {
      const auto written = fs::last_write_time(it->path(), error);
      if (error) continue;
      old = fs::file_time_type::clock::now() - written >= std::chrono::hours(24 * KEPT_COURSE_DAYS);
    }
    if (!old) continue;
    std::error_code removeError;
    fs::remove_all(it->path(), removeError);
    if (!removeError) ++removed;
  }
  return removed;
}

namespace {

// The loading picture with one line of progress under it, on screen at once.
void showProgress(const std::string& line) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  drawScreenOverlay();
  static const float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (app.timeAttackMenu) app.timeAttackMenu->smallFont.drawText(line.c_str(), 40, 40, WHITE, false, GlyphPlacement::Bearing);
  platform::swapBuffers();
}

}  // namespace

bool prepareCourse(std::uint32_t seed) {
  const std::string gameDataPath = app.gameData->filePath;
  removeOldCourses(gameDataPath, dateSeed(std::time(nullptr)));
  const std::string level = courseLevelPath(gameDataPath, seed);
  std::error_code error;
  if (!fs::exists(hostPath(level), error) || !fs::exists(hostPath(courseGameDataPath(gameDataPath, seed)), error)) {
    FoundCourse found;
    const auto started = std::chrono::steady_clock::now();
    // At most four pictures a second: a software renderer takes longer to draw one than
    // the pilot takes to fly a stretch.
    std::chrono::steady_clock::time_point shown;
    const auto progress = [&shown](const std::string& line) {
      const auto now = std::chrono::steady_clock::now();
      if (now - shown < std::chrono::milliseconds(250)) return;
      shown = now;
      showProgress(line);
    };
    if (!findCourse(seed, found, progress)) {
      logErrorLine("No course for seed " + std::to_string(seed) + ": the pilot finished none of the next 100");
      return false;
    }
    if (!keepCourse(gameDataPath, found)) {
      logErrorLine("The course of seed " + std::to_string(seed) + " cannot be kept in " + courseFolder(gameDataPath, seed));
      return false;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char text[160];
    std::snprintf(text, sizeof text, "Course of seed %u (laid out from %u) made in %.2f s; the pilot flew it in %.1f s",
                  seed, found.laidOutFrom, seconds, found.trial.seconds);
    logLine(text);
  }
  showKeptCourse(seed);
  if (!app.courseData || app.courseData->levels.empty()) {
    logErrorLine("The course of seed " + std::to_string(seed) + " has no level in " + courseGameDataPath(gameDataPath, seed));
    return false;
  }
  return true;
}

std::uint32_t courseSeedNow() { return flow.courseSeed ? flow.courseSeed : dateSeed(std::time(nullptr)); }

void showKeptCourse(std::uint32_t seed) {
  if (!app.gameData) return;
  const std::string data = courseGameDataPath(app.gameData->filePath, seed);
  std::error_code error;
  const bool kept = fs::exists(hostPath(data), error);
  // The same file stays the same store: the list and a race on the course share it.
  if (kept && (!app.courseData || app.courseData->filePath != data)) app.courseData = std::make_unique<GameDataStore>(data);
  if (!app.timeAttackMenu) return;
  if (kept) {
    app.timeAttackMenu->showCourse(app.courseData.get(), medalTimes(courseLevelPath(app.gameData->filePath, seed)));
  } else {
    app.timeAttackMenu->showCourse(nullptr, MedalTimes());
  }
}
