// The course of the day: tubes of three kinds (open tubes with bends, climbs and
// squeezes; halls with obstacles inside; narrow coils with corkscrews) joined by short
// gaps, laid out from a seed. Headings are kept in whole degrees so that the course keeps
// running away from the start instead of turning back on itself.
#include "course/daily_course.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

struct Look {
  const char* colour;
  const char* texture;
};

const Look LOOKS[] = {
    {"30e0ff", "tunnel_hex_cyan.png"},    {"ff40d0", "tunnel_chevron_magenta.png"},
    {"ffb030", "tunnel_circuit_amber.png"}, {"50ff80", "tunnel_scales_green.png"},
    {"ff5030", "tunnel_cells_red.png"},   {"30e0ff", "tunnel_chevron_cyan.png"},
    {"9060ff", "tunnel_2.png"},           {"b8e4ff", "tunnel_2.png"},
};
const char* const FIRST_WORDS[] = {"Blue", "Silent", "Burning", "Far", "Quiet", "Bright", "Cold", "Hidden", "Last", "Swift"};
const char* const SECOND_WORDS[] = {"Run", "Drift", "Passage", "Reach", "Spiral", "Gate", "Hall", "Descent", "Climb", "Line"};
const char* const MUSIC[] = {"level_first_light.wav", "level_nebula_drift.wav", "level_corkscrew.wav",
                             "level_red_giant.wav",   "level_asteroid_belt.wav", "level_event_horizon.wav"};
const char* const ROCK = "asteroid.txt";
const char* const MINE = "mine.txt";

template <class T, std::size_t N>
const T& pick(CourseRandom& random, const T (&list)[N]) {
  return list[random.between(0, static_cast<int>(N) - 1)];
}

// Tenths as a float: every size and offset is a whole number of tenths.
float tenths(int value) { return static_cast<float>(value) / 10.0f; }

class DailyLayout {
 public:
  DailyLayout(std::uint32_t seed, CourseBuilder& course) : random_(seed), c_(course) {}

  void build() {
    c_.music(0.40f, pick(random_, MUSIC));
    c_.sun(static_cast<float>(random_.between(10, 16)), side(80, 120), static_cast<float>(random_.between(20, 60)),
           static_cast<float>(random_.between(100, 160)));
    const int target = random_.between(2250, 2600);
    for (int tube = 0; planned_ < target && tube < 8; ++tube) {
      if (tube > 0) gap();
      const int kind = random_.between(0, 9);
      if (tube > 0 && kind < 2) {
        hall(tube);
      } else if (kind < 4) {
        coil(tube);
      } else {
        openTube(tube);
      }
    }
  }

 private:
  // Left or right at a distance from `low` to `high`.
  float side(int low, int high) {
    const float distance = static_cast<float>(random_.between(low, high));
    return random_.chance(50) ? distance : -distance;
  }

  TubeHeader header(int tube) {
    const Look& look = pick(random_, LOOKS);
    std::string name = std::string(pick(random_, FIRST_WORDS)) + " " + pick(random_, SECOND_WORDS);
    if (tube == 0) name = "Start " + name.substr(name.find(' ') + 1);
    return {2, look.colour, 1.0f, look.texture, name};
  }

  // A turn of `degrees` to one side that brings the heading back towards the start's
  // when it has strayed.
  int turnDegrees(int low, int high) {
    const int degrees = random_.between(low, high);
    if (yaw_ > 25) return -degrees;
    if (yaw_ < -25) return degrees;
    return random_.chance(50) ? degrees : -degrees;
  }

  void bend(int length, int yawDegrees, int pitchDegrees, float a, float b) {
    c_.bend(static_cast<float>(length), static_cast<float>(yawDegrees), static_cast<float>(pitchDegrees), a, b);
    yaw_ += yawDegrees;
    planned_ += length;
  }

  void straight(int length, float a, float b) { bend(length, 0, 0, a, b); }

  void maybeSun() {
    if (!random_.chance(35)) return;
    c_.sun(static_cast<float>(random_.between(9, 18)), side(75, 120), side(20, 60),
           static_cast<float>(random_.between(0, 100)));
  }

  void openTube(int tube) {
    const float a = static_cast<float>(random_.between(6, 7)), b = 6.0f;
    c_.beginTube(header(tube), a, b);
    straight(40, a, b);
    const int end = planned_ + random_.between(480, 720);
    while (planned_ < end) {
      switch (random_.between(0, 5)) {
        case 0:
        case 1:
          bend(random_.between(6, 9) * 20, turnDegrees(20, 40), 0, a, b);
          break;
        case 2: {  // a climb or a dive and back to level
          const int pitch = random_.between(15, 28) * (random_.chance(50) ? 1 : -1);
          bend(random_.between(7, 9) * 20, 0, pitch, a, b);
          straight(40, a, b);
          bend(random_.between(7, 9) * 20, 0, -pitch, a, b);
          break;
        }
        case 3: {  // an S-bend
          const int degrees = turnDegrees(20, 35);
          bend(random_.between(6, 7) * 20, degrees, 0, a, b);
          bend(random_.between(6, 7) * 20, -degrees, 0, a, b);
          break;
        }
        case 4: {  // a squeeze, with a health box before it
          const float narrow = tenths(random_.between(35, 40));
          c_.healthBox(-8);
          straight(40, narrow, narrow);
          straight(40, narrow, narrow);
          bend(120, turnDegrees(15, 30), 0, a, b);
          break;
        }
        default:
          straight(random_.between(2, 5) * 20, a, b);
          break;
      }
      maybeSun();
    }
    straight(40, a, b);
    c_.endTube();
    planned_ += 8;
  }

  void hall(int tube) {
    c_.beginTube(header(tube), 10, 5);
    straight(30, 10, 5);
    const int rocks = random_.between(3, 5);
    const bool rightFirst = random_.chance(50);
    for (int i = 0; i < rocks; ++i) {
      const bool mine = random_.chance(40);
      const float r = mine ? tenths(random_.between(12, 14)) : tenths(random_.between(18, 22));
      const float across = ((i % 2 == 0) == rightFirst) ? 5.0f : -5.0f;
      c_.obstacle(mine ? MINE : ROCK, r, across, tenths(random_.between(-10, 10)), 20);
      straight(40, 10, 5);
    }
    if (random_.chance(60)) c_.healthBox(-10);
    bend(140, turnDegrees(25, 35), 0, 7, 6);
    maybeSun();
    straight(40, 7, 6);
    c_.endTube();
    planned_ += 8;
  }

  void coil(int tube) {
    c_.beginTube(header(tube), 5, 5);
    straight(40, 5, 5);
    const int coils = random_.between(1, 2);
    for (int i = 0; i < coils; ++i) {
      // At most a turn per 90 units of axis: a tighter coil bends tighter than the ship turns.
      const int length = random_.between(9, 12) * 20;
      const float turns = static_cast<float>(random_.between(2, std::min(5, length / 45))) / 2.0f;
      c_.corkscrew(static_cast<float>(length), turns, static_cast<float>(random_.between(9, 12)), random_.chance(50), 5, 5);
      planned_ += length + 40;  // the coil's own way round is longer than its axis
      if (random_.chance(50)) c_.healthBox(10);
      maybeSun();
      straight(random_.between(2, 3) * 20, 5, 5);
    }
    bend(120, turnDegrees(20, 30), 0, 5, 5);
    straight(40, 5, 5);
    c_.endTube();
    planned_ += 8;
  }

  void gap() {
    if (random_.chance(40)) {
      const bool mine = random_.chance(50);
      c_.obstacle(mine ? MINE : ROCK, mine ? tenths(random_.between(12, 14)) : tenths(random_.between(14, 18)),
                  tenths(random_.between(20, 26)) * (random_.chance(50) ? 1 : -1), tenths(random_.between(-10, 10)),
                  static_cast<float>(random_.between(5, 7)));
    }
    const int length = random_.between(8, 14);
    c_.gap(static_cast<float>(length));
    planned_ += length;
  }

  CourseRandom random_;
  CourseBuilder& c_;
  int planned_ = 0;  // units laid out so far, along the tubes' axes and the gaps
  int yaw_ = 0;      // the heading's turn from the start's, in degrees
};

// Days since 1970-01-01 of a civil date (proleptic Gregorian calendar).
long daysFromCivil(long y, long m, long d) {
  y -= m <= 2 ? 1 : 0;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}


long seedDays(std::uint32_t seed) { return daysFromCivil(seed / 10000, seed / 100 % 100, seed % 100); }

}  // namespace

bool parseCourseSeed(const std::string& text, std::uint32_t& seed) {
  if (text.empty() || text.size() > 10) return false;
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long long>(c - '0');
  }
  if (value > 0xFFFFFFFFull) return false;
  seed = static_cast<std::uint32_t>(value);
  return true;
}

bool isDateSeed(std::uint32_t seed) {
  const std::uint32_t year = seed / 10000, month = seed / 100 % 100, day = seed % 100;
  if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  // The day after the month's last is the next month's first.
  const long next = month == 12 ? daysFromCivil(year + 1, 1, 1) : daysFromCivil(year, month + 1, 1);
  return daysFromCivil(year, month, day) < next;
}

std::uint32_t dateSeed(std::time_t now) {
  std::tm utc{};
  gmtime_r(&now, &utc);
  return static_cast<std::uint32_t>((utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday);
}

long daysBetween(std::uint32_t from, std::uint32_t to) { return seedDays(to) - seedDays(from); }

std::uint32_t CourseRandom::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

int CourseRandom::between(int low, int high) {
  const std::uint32_t span = static_cast<std::uint32_t>(high - low) + 1u;
  return low + static_cast<int>(next() % span);
}

void layOutDailyCourse(std::uint32_t seed, CourseBuilder& course) {
  DailyLayout layout(seed, course);
  layout.build();
}

CourseReport checkDailyCourse(const CourseBuilder& course) {
  bool corkscrews = false;
  // A coil's tube is 5 wide all along: the tight bends of its corkscrew are allowed there.
  for (const CourseBuilder::Tube& tube : course.tubes()) {
    bool narrow = !tube.points.empty();
    for (const CoursePoint& p : tube.points) narrow = narrow && p.a == 5.0f && p.b == 5.0f;
    corkscrews = corkscrews || narrow;
  }
  CourseReport report =
      checkCourse(course, DAILY_MAX_GAP, corkscrews ? DAILY_MIN_RADIUS_CORKSCREW : DAILY_MIN_RADIUS);
  char text[120];
  if (report.totalLength < DAILY_SHORTEST || report.totalLength > DAILY_LONGEST) {
    std::snprintf(text, sizeof text, "course of %.0f units (%.0f to %.0f)", report.totalLength, DAILY_SHORTEST,
                  DAILY_LONGEST);
    report.faults.push_back(text);
  }
  return report;
}

std::string dailyCourseText(std::uint32_t seed, const CourseBuilder& course, const std::string& title) {
  return course.levelText(title, "   Laid out by the game from seed " + std::to_string(seed) + ".");
}
