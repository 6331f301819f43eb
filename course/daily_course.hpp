// The course of the day's layout: a seed (the date, 20261218) chooses the tubes, bends,
// climbs, corkscrews, halls, squeezes, gaps, suns, health boxes and obstacles. Every
// choice comes from a generator of our own in integer arithmetic, so one seed gives one
// course, byte for byte, on every machine.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "course/course_check.hpp"

// "20261216" or any whole number from 0 to 4294967295; false for anything else.
bool parseCourseSeed(const std::string& text, std::uint32_t& seed);
// True when the seed reads as a date YYYYMMDD (years 1970 - 9999).
bool isDateSeed(std::uint32_t seed);
// The date of `now` in UTC as YYYYMMDD.
std::uint32_t dateSeed(std::time_t now);
// Days from the date `from` to the date `to` (both YYYYMMDD).
long daysBetween(std::uint32_t from, std::uint32_t to);

// SplitMix64: small, fast, and the same sequence everywhere.
class CourseRandom {
 public:
  explicit CourseRandom(std::uint64_t seed) : state_(seed) {}
  std::uint32_t next();
  // A whole number from `low` to `high`, both included.
  int between(int low, int high);
  bool chance(int percent) { return between(1, 100) <= percent; }

 private:
  std::uint64_t state_;
};

// The limits the course is checked against: those of the shipped levels (a bend of
// radius 25 at least, 14 where a corkscrew winds; gaps of 24 at most).
constexpr float DAILY_MAX_GAP = 24.0f;
constexpr float DAILY_MIN_RADIUS = 25.0f;
constexpr float DAILY_MIN_RADIUS_CORKSCREW = 14.0f;
// Course length in units: about two to three minutes at a player's pace.
constexpr float DAILY_SHORTEST = 2300.0f;
constexpr float DAILY_LONGEST = 3300.0f;

// Lays out the course of `seed` into an empty builder.
void layOutDailyCourse(std::uint32_t seed, CourseBuilder& course);
// Its check: the finishability rules with the limits above, and its length.
CourseReport checkDailyCourse(const CourseBuilder& course);
// The level file of the course laid out from `seed`, titled `title`.
std::string dailyCourseText(std::uint32_t seed, const CourseBuilder& course, const std::string& title);
