// The course of the day: its seed (the date in UTC, or one given on the command line),
// the search for a course the pilot finishes, and the files kept for it beside the game
// data file, one folder a seed ("courses\20261218\"): the level file, and a game data
// file of its own that lists only that course and holds its highscores, so the player's
// main game data file keeps its format and never lists a level that is gone tomorrow. The
// best run's ghost and splits go beside that file, as for any level.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "course/daily_course.hpp"
#include "race/pilot_trial.hpp"
#include "ui/game_menus.hpp"

// Kept courses younger than this many days stay; older ones are removed.
constexpr int KEPT_COURSE_DAYS = 30;

struct FoundCourse {
  std::uint32_t seed = 0;        // asked for
  std::uint32_t laidOutFrom = 0; // the seed whose course it is: later when earlier ones failed
  std::string text;              // the level file
  PilotTrialResult trial;        // the pilot's flight over it
};

// Lays out the course of `seed`, checks it and lets the pilot fly it; a course that
// breaks a rule or that the pilot does not finish moves on to the next seed (at most
// 100 of them). `progress` hears a line to show now and then. False when none was found.
bool findCourse(std::uint32_t seed, FoundCourse& found, const std::function<void(const std::string&)>& progress = {});

// The game-form paths of a kept course, beside the game data file at `gameDataPath`.
std::string courseFolder(const std::string& gameDataPath, std::uint32_t seed);
std::string courseLevelPath(const std::string& gameDataPath, std::uint32_t seed);
std::string courseGameDataPath(const std::string& gameDataPath, std::uint32_t seed);

// Writes the course's level file and, when it has none yet, its game data file (the
// course listed under COURSE_OF_THE_DAY, no times). False when a file cannot be written.
bool keepCourse(const std::string& gameDataPath, const FoundCourse& found);

// Removes the kept courses that are too old on `today` (YYYYMMDD): a date's folder from
// KEPT_COURSE_DAYS days before it on, any other seed's folder once it has not been
// written to for as long. Returns how many were removed.
int removeOldCourses(const std::string& gameDataPath, std::uint32_t today);

// The game's side: makes the course of `seed` ready (kept already, or found and kept
// now, with its progress on screen over the loading picture) and opens its game data
// file as app.courseData. False when no course could be made; the console says why.
bool prepareCourse(std::uint32_t seed);
// The seed the course of the day row stands for now: the command line's, else today's date.
std::uint32_t courseSeedNow();
// Opens the course of `seed`'s game data file as app.courseData when it is kept (the same
// store stays open), and shows its best time and medal in the level list's row.
void showKeptCourse(std::uint32_t seed);
