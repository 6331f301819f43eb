// The shipped championship: every level of the game data file reads with the game's
// level reader, names files that exist, and keeps the rules that make it finishable
// with the ship's forces (gaps it can cross, tubes it fits through, suns out of the way).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/host_path.hpp"
#include "foundation/vector_math.hpp"
#include "save/game_data_store.hpp"
#include "track/level_reader.hpp"
#include "track/tunnel_geometry.hpp"

namespace {

// Needs a vector of non-zero length.
Vector3 unit(const Vector3& a) { return a * (1.0f / length(a)); }

struct Tube {
  TunnelHeader header;
  std::vector<RefPoint> points;
};
// Anything with a position in the level. Health boxes leave the radius at 0, and both they and
// suns leave the file name empty.
struct Placed {
  Vector3 p;
  float r;
  std::string file;
};

// Collects what the game's reader hands on.
class LevelContents : public LevelReader {
 public:
  // Kept in the order the reader reports them. The tests take this as the order of flight, and the
  // index also links a tube to its course.
  std::vector<Tube> tubes;
  std::vector<Placed> obstacles, suns, boxes;
  // Gain first, then the audio file.
  std::vector<std::pair<float, std::string>> tracks;

 protected:
  void tunnel(const TunnelHeader& header, const std::vector<RefPoint>& points) override { tubes.push_back({header, points}); }
  void obstacle(float x, float y, float z, float r, const std::string& modelFile) override {
    obstacles.push_back({{x, y, z}, r, modelFile});
  }
  void healthBox(float x, float y, float z) override { boxes.push_back({{x, y, z}, 0, ""}); }
  void sun(float x, float y, float z, float r) override { suns.push_back({{x, y, z}, r, ""}); }
  void music(float gain, const std::string& audioFile) override { tracks.push_back({gain, audioFile}); }
};

// Drops the half axes a and b of the cross-section and keeps the centre.
Vector3 pos(const RefPoint& p) { return {p.x, p.y, p.z}; }

bool runtimeFileExists(const std::string& gamePath) {
  std::FILE* f = std::fopen((std::string(SF_RUNTIME_DIR) + "/" + hostPath(gamePath)).c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// The meshed course of a tube, as the game's tunnel geometry builds it: points 1 .. n-2
// after corner cutting, and the directions of its two ends.
struct Course {
  std::vector<RefPoint> pts;  // meshed points only
  Vector3 startDir, endDir;
  float length = 0;
};

// Returns a course without points when too few are left or the geometry cannot be built; the test
// of the tube starts then stops on its point count.
Course courseOf(const Tube& t) {
  std::vector<RefPoint> s = t.points;
  // Each pass smooths the result of the pass before, so the order and number of passes shape the
  // course.
  for (int pass = 0; pass < t.header.subdivisionPasses; ++pass) s = cutCorners(s);
  Course c;
  TunnelGeometry built;
  std::string problem;
  // With at least four points, two remain after both ends are dropped, enough for one segment. The
  // size is checked first, so shorter lists never reach the builder.
  if (s.size() < 4 || !buildTunnelGeometry(s, {1, 1, 1, 1}, built, nullptr, problem)) return c;
  c.pts.assign(s.begin() + 1, s.end() - 1);
  c.startDir = built.startDirection;
  c.endDir = built.endDirection;
  for (std::size_t i = 1; i < c.pts.size(); ++i) c.length += length(pos(c.pts[i]) - pos(c.pts[i - 1]));
  return c;
}

// Measures to the nearest point on any straight segment of the centre line, not just to its
// points. The half axis handed back is the smaller one at the start of that nearest segment. With
// fewer than two points the result is 1e9 and halfAxis is left untouched.
float distanceToCourse(const Vector3& p, const Course& c, float* halfAxis = nullptr) {
  float best = 1e9f;
  for (std::size_t i = 0; i + 1 < c.pts.size(); ++i) {
    Vector3 a = pos(c.pts[i]), d = pos(c.pts[i + 1]) - a;
    // The fraction of the segment at which p lies closest. From (0,0,0) along (0,0,10), the point
    // (3,0,4) gives 40/100 = 0.4 and a distance of 3; a point at z = 15 gives 1.5 and is clamped
    // to the end. The lower bound on the divisor keeps two equal points from dividing by zero.
    float t = std::clamp(dot(p - a, d) / std::max(1e-6f, dot(d, d)), 0.0f, 1.0f);
    float dist = length(p - (a + d * t));
    if (dist < best) {
      best = dist;
      if (halfAxis) *halfAxis = std::min(c.pts[i].a, c.pts[i].b);
    }
  }
  return best;
}

const float SHIP_RADIUS = 1.24f;  // the ship's collision sphere

// Loads the whole championship anew for each test, since SetUp runs before every one of them.
class ShippedLevels : public testing::Test {
 protected:
  void SetUp() override {
    // Keeps whatever loading prints out of the test output; the matching call at the end must
    // follow, as captures cannot be nested.
    testing::internal::CaptureStdout();
    GameDataStore store(SF_SOURCE_DIR "/data/gamedata/gamedata.txt");
    for (const LevelEntry& entry : store.levels) {
      LevelContents contents;
      std::FILE* f = std::fopen((std::string(SF_RUNTIME_DIR) + "/" + hostPath(entry.path)).c_str(), "r");
      // A level whose file does not open still enters the list, with empty contents, so that a
      // test reports its path.
      if (f) {
        contents.read(f, entry.path);
        std::fclose(f);
      }
      std::vector<Course> courses;
      // A tube whose geometry fails still adds an empty course, so courses[i] belongs to tubes[i].
      for (const Tube& t : contents.tubes) courses.push_back(courseOf(t));
      levels.push_back({entry, f != nullptr, contents, courses});
    }
    testing::internal::GetCapturedStdout();
  }

  struct Loaded {
    LevelEntry entry;
    bool opened;
    LevelContents contents;
    std::vector<Course> courses;
  };
  std::vector<Loaded> levels;
};

TEST_F(ShippedLevels, TheChampionshipHasSixNamedLevelsThatOpen) {
  // Without this, an empty list would pass, because the loops below would check nothing.
  ASSERT_GE(levels.size(), 6u);
  for (const Loaded& l : levels) {
    EXPECT_TRUE(l.opened) << l.entry.path;
    EXPECT_FALSE(l.entry.name.empty());
    EXPECT_GT(l.entry.distance, 0) << l.entry.name;
    EXPECT_GE(l.contents.tubes.size(), 3u) << l.entry.name;
  }
  // Distances grow through the championship.
  for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_GT(levels[i].entry.distance, levels[i - 1].entry.distance);
}

TEST_F(ShippedLevels, EveryNamedFileExists) {
  for (const Loaded& l : levels) {
    // Must stop the test here, because the first track is read next.
    ASSERT_FALSE(l.contents.tracks.empty()) << l.entry.name << " has no music";
    EXPECT_GT(l.contents.tracks[0].first, 0.0f);
    EXPECT_LE(l.contents.tracks[0].first, 1.0f);
    EXPECT_TRUE(runtimeFileExists(l.contents.tracks[0].second)) << l.contents.tracks[0].second;
    for (const Tube& t : l.contents.tubes) {
      EXPECT_GE(t.points.size(), 5u) << l.entry.name << ": " << t.header.name;
      EXPECT_TRUE(runtimeFileExists(t.header.textureFile)) << t.header.textureFile;
      EXPECT_EQ(t.header.colorText.size(), 6u);
      EXPECT_GT(t.header.subdivisionPasses, 0) << "courses are written coarse and smoothed by corner cutting";
    }
    for (const Placed& o : l.contents.obstacles) EXPECT_TRUE(runtimeFileExists(o.file)) << o.file;
  }
}

TEST_F(ShippedLevels, SunsLightEveryLevelAndStayClearOfTheTubes) {
  for (const Loaded& l : levels) {
    EXPECT_GE(l.contents.suns.size(), 5u) << l.entry.name;
    for (const Placed& s : l.contents.suns)
      for (std::size_t i = 0; i < l.courses.size(); ++i) {
        float axis = 0;
        float d = distanceToCourse(s.p, l.courses[i], &axis);
        // The largest half axis anywhere along the tube, not just near the sun, so the check errs
        // on the strict side.
        float widest = 0;
        for (const RefPoint& p : l.courses[i].pts) widest = std::max(widest, std::max(p.a, p.b));
        // A sun of radius 30 beside a tube at most 6 wide from its centre must be more than 38
        // away from the centre line.
        EXPECT_GT(d, s.r + widest + 2) << l.entry.name << ": sun of radius " << s.r << " touches "
                                       << l.contents.tubes[i].header.name;
      }
  }
}

TEST_F(ShippedLevels, TubesStartFacingTheCourseAndFitTheShip) {
  for (const Loaded& l : levels)
    for (std::size_t i = 0; i < l.courses.size(); ++i) {
      const Course& c = l.courses[i];
      const std::string what = l.entry.name + ": " + l.contents.tubes[i].header.name;
      ASSERT_GE(c.pts.size(), 3u) << what;
      // The tube's frame starts unturned (looking along +Z) and turns onto the first
      // tangent; it follows reliably only for turns well below 120 degrees.
      float yaw = std::atan2(c.startDir.x, c.startDir.z) * 57.29578f;
      // The angle from +Z about the vertical, in degrees: a direction of (1,0,1) gives 45, and one
      // pointing back along -Z gives 180 and fails.
      EXPECT_LT(std::fabs(yaw), 90.0f) << what;
      EXPECT_LT(std::fabs(c.startDir.y), 0.8f) << what;
      for (const RefPoint& p : c.pts) {
        // The smallest half axis allowed is 1.24 + 1.7 = 2.94.
        EXPECT_GE(std::min(p.a, p.b), SHIP_RADIUS + 1.7f) << what << " squeezes tighter than the ship";
        EXPECT_LE(std::max(p.a, p.b), 12.0f) << what;
      }
    }
}

TEST_F(ShippedLevels, GapsAreCrossableAndTheNextTubeLiesAhead) {
  for (const Loaded& l : levels)
    for (std::size_t i = 0; i + 1 < l.courses.size(); ++i) {
      const Course &from = l.courses[i], &to = l.courses[i + 1];
      const std::string what = l.entry.name + " after " + l.contents.tubes[i].header.name;
      // Runs between meshed ends, so the outer points that only steer the curve do not count
      // towards the gap.
      Vector3 jump = pos(to.pts.front()) - pos(from.pts.back());
      // From about 27 units/s at an exit, W keeps the ship above 12.5 units/s, so 40
      // units take under three seconds; anything longer is no fun.
      EXPECT_LE(length(jump), 40.0f) << what;
      EXPECT_GT(length(jump), 4.0f) << what << ": tubes overlap";
      // For directions of length one, 0.8 is the cosine of about 37 degrees.
      EXPECT_GT(dot(unit(jump), from.endDir), 0.8f) << what << ": the next entrance is not ahead";
      EXPECT_GT(dot(from.endDir, to.startDir), 0.8f) << what << ": the next tube turns too far away";
      // The entrance is wide enough to be hit from the open space.
      EXPECT_GE(std::min(to.pts.front().a, to.pts.front().b), 3.9f) << what;
    }
}

TEST_F(ShippedLevels, ObstaclesLeaveAWayPastAndHealthBoxesSitInsideTubes) {
  for (const Loaded& l : levels) {
    for (const Placed& o : l.contents.obstacles) {
      for (const Course& c : l.courses) {
        float axis = 0;
        float d = distanceToCourse(o.p, c, &axis);
        float widest = 0;
        for (const RefPoint& p : c.pts) widest = std::max(widest, std::max(p.a, p.b));
        // Obstacles whose centre lies farther out than the widest half axis are not checked
        // against this tube.
        if (d < widest) {
          // The room left on the far side of the obstacle, which must be at least 2 * 1.24 + 2 =
          // 4.48. In a tube of half axis 6, an obstacle of radius 2 sitting 3 off the centre
          // leaves 6 + 3 - 2 = 7 and passes; in the centre it leaves 4 and fails.
          EXPECT_GE(widest + d - o.r, 2 * SHIP_RADIUS + 2) << l.entry.name << ": obstacle blocks a tube";
        }
      }
    }
    for (const Placed& b : l.contents.boxes) {
      bool inside = false;
      for (const Course& c : l.courses) {
        float axis = 0;
        // The box's centre must lie more than 1 unit inside the smaller half axis: with an axis of
        // 5, less than 4 from the centre line. One tube that holds it is enough.
        if (distanceToCourse(b.p, c, &axis) < axis - 1.0f) inside = true;
      }
      EXPECT_TRUE(inside) << l.entry.name << ": health box outside every tube";
    }
    EXPECT_GE(l.contents.boxes.size(), 2u) << l.entry.name;
    EXPECT_GE(l.contents.obstacles.size(), 1u) << l.entry.name;
  }
}

TEST_F(ShippedLevels, DifficultyRisesThroughTheChampionship) {
  // Adds up the centre lines of the tubes only; the gaps between them are left out.
  auto total = [](const Loaded& l) {
    float sum = 0;
    for (const Course& c : l.courses) sum += c.length;
    return sum;
  };
  auto narrowest = [](const Loaded& l) {
    float n = 1e9f;
    for (const Course& c : l.courses)
      for (const RefPoint& p : c.pts) n = std::min(n, std::min(p.a, p.b));
    return n;
  };
  ASSERT_GE(levels.size(), 6u);
  const Loaded &first = levels.front(), &last = levels.back();
  EXPECT_GE(narrowest(first), 5.5f) << "the first level has wide tubes only";
  EXPECT_LE(narrowest(last), 3.5f) << "the last level squeezes";
  EXPECT_GT(total(last), 1.5f * total(first));
  // About a minute for the first level, three for the last, at 15 to 27 units/s.
  EXPECT_GT(total(first), 900.0f);
  // 900 units at 15 units/s take 60 seconds, and 1800 at 27 about 67.
  EXPECT_LT(total(first), 1800.0f);
  // Likewise, 2500 units at 15 units/s and 4500 at 27 both take about 167 seconds.
  EXPECT_GT(total(last), 2500.0f);
  EXPECT_LT(total(last), 4500.0f);
}

TEST(ShippedGameData, DefaultHighscoresLeaveRoomForThePlayer) {
  testing::internal::CaptureStdout();
  GameDataStore store(SF_SOURCE_DIR "/data/gamedata/gamedata.txt");
  testing::internal::GetCapturedStdout();
  // The two lists are matched by index below, so unequal sizes must stop the test.
  ASSERT_EQ(store.highscores.size(), store.levels.size());
  for (std::size_t i = 0; i < store.levels.size(); ++i) {
    const auto& list = store.highscores[i];
    // At most three, so a first finished race always enters the best five.
    EXPECT_LE(list.size(), 3u) << store.levels[i].name;
    for (std::size_t k = 0; k < list.size(); ++k) {
      // The first entry has none before it to compare with. Equal times are allowed.
      if (k > 0) {
        EXPECT_GE(list[k].milliseconds, list[k - 1].milliseconds) << "in time order";
      }
      EXPECT_LE(list[k].playerName.size(), 12u);
      for (char c : list[k].playerName) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == ' ') << list[k].playerName;
    }
  }
}

}  // namespace
