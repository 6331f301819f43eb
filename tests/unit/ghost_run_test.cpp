// Ghost runs: the fixed sampling grid, playback between samples, the ghost file and the
// best-splits file: what they keep and what they refuse.
#include "foundation/ghost_run.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kCourse = 0x1234abcdu;

// A ship flying along x at 30 units per second, turning about y at 1 radian per second,
// with the engines on during the second second.
GhostPose flight(float t) {
  GhostPose p;
  p.position = Vector3{30.0f * t, 1.0f, -2.0f};
  p.orientation = Quaternion{0.0f, std::sin(0.5f * t), 0.0f, std::cos(0.5f * t)};
  p.thrust = t >= 1.0f && t < 2.0f;
  return p;
}

GhostRun recordedFlight(float seconds) {
  GhostRecorder recorder;
  for (int frame = 0; frame <= static_cast<int>(seconds * 60.0f); ++frame) recorder.add(frame / 60.0f, flight(frame / 60.0f));
  GhostRun run;
  run.course = kCourse;
  run.finishMilliseconds = static_cast<int>(seconds * 1000.0f);
  run.splits = {1500, NO_SPLIT, 4200};
  run.samples = recorder.samples();
  return run;
}

TEST(GhostRecorder, SamplesOnTheFixedGridWhateverTheFrameTimes) {
  struct Case {
    const char* what;
    std::vector<float> frameSteps;  // repeated until 3 s
  };
  const Case cases[] = {
      {"60 frames a second", {1.0f / 60.0f}},
      {"10 frames a second", {0.1f}},
      {"uneven frames", {0.013f, 0.071f, 0.002f, 0.16f}},
      {"a frame longer than a sample", {0.33f}},
  };
  for (const Case& c : cases) {
    GhostRecorder recorder;
    float t = 0.0f;
    for (std::size_t i = 0; t <= 3.0f; ++i) {
      recorder.add(t, flight(t));
      t += c.frameSteps[i % c.frameSteps.size()];
    }
    const std::vector<GhostPose>& samples = recorder.samples();
    ASSERT_GE(samples.size(), 60u) << c.what;
    ASSERT_LE(samples.size(), 61u) << c.what;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const float at = static_cast<float>(i) / GhostRun::SAMPLES_PER_SECOND;
      // Straight flight: the blend between two frames is exact.
      EXPECT_NEAR(samples[i].position.x, 30.0f * at, 1e-3f) << c.what << " sample " << i;
      EXPECT_FLOAT_EQ(samples[i].position.y, 1.0f);
    }
  }
}

TEST(GhostRecorder, ClearStartsAnotherRunAtTimeZero) {
  GhostRecorder recorder;
  for (float t : {0.0f, 0.5f, 1.0f}) recorder.add(t, flight(t));
  recorder.clear();
  EXPECT_TRUE(recorder.samples().empty());
  recorder.add(0.2f, flight(5.0f));
  ASSERT_EQ(recorder.samples().size(), 5u);
  // No blend with the pose of the run before.
  EXPECT_FLOAT_EQ(recorder.samples()[0].position.x, 150.0f);
}

TEST(GhostRun, PoseBetweenSamplesIsInterpolatedAndHeldAtTheEnds) {
  const GhostRun run = recordedFlight(3.0f);
  for (float t : {0.0f, 0.025f, 0.31f, 0.97f, 1.2345f, 2.99f}) {
    const GhostPose p = run.poseAt(t);
    EXPECT_NEAR(p.position.x, 30.0f * t, 1e-3f) << t;
    // Within a sample's twentieth of a radian the blend follows the arc closely.
    EXPECT_NEAR(p.orientation.y, std::sin(0.5f * t), 1e-3f) << t;
    EXPECT_NEAR(p.orientation.w, std::cos(0.5f * t), 1e-3f) << t;
    // Thrust changes at a sample, never between two.
    EXPECT_EQ(p.thrust, flight(std::floor(t * GhostRun::SAMPLES_PER_SECOND) / GhostRun::SAMPLES_PER_SECOND).thrust) << t;
  }
  EXPECT_FLOAT_EQ(run.poseAt(-1.0f).position.x, 0.0f);
  EXPECT_NEAR(run.poseAt(100.0f).position.x, 90.0f, 1e-3f);
}

TEST(GhostRun, OrientationTakesTheShorterArcWhenTheSignFlips) {
  GhostRun run;
  GhostPose a, b;
  a.orientation = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
  // The same small turn about z written with the opposite sign.
  b.orientation = Quaternion{0.0f, 0.0f, -std::sin(0.1f), -std::cos(0.1f)};
  run.samples = {a, b};
  const GhostPose half = run.poseAt(0.5f / GhostRun::SAMPLES_PER_SECOND);
  const float angle = 2.0f * std::acos(std::fabs(half.orientation.w));
  EXPECT_NEAR(angle, 0.1f, 1e-3f);
}

TEST(GhostFile, KeepsEverythingAndATwoMinuteRunIsSmall) {
  const GhostRun run = recordedFlight(120.0f);
  const std::string bytes = encodeGhostRun(run);
  EXPECT_LT(bytes.size(), 100u * 1024u);
  GhostRun read;
  std::string why;
  ASSERT_TRUE(decodeGhostRun(bytes, kCourse, read, why)) << why;
  EXPECT_EQ(read.course, kCourse);
  EXPECT_EQ(read.finishMilliseconds, 120000);
  EXPECT_EQ(read.splits, run.splits);
  ASSERT_EQ(read.samples.size(), run.samples.size());
  for (std::size_t i = 0; i < run.samples.size(); i += 97) {
    EXPECT_EQ(read.samples[i].position.x, run.samples[i].position.x);
    EXPECT_EQ(read.samples[i].orientation.y, run.samples[i].orientation.y);
    EXPECT_EQ(read.samples[i].thrust, run.samples[i].thrust);
  }
}

TEST(GhostFile, RefusesWhatIsNotAWholeGhostOfThisVersionAndCourse) {
  const std::string good = encodeGhostRun(recordedFlight(2.0f));
  auto withByte = [&good](std::size_t at, char value) {
    std::string bytes = good;
    bytes[at] = value;
    return bytes;
  };
  std::string nan = good;
  const float notANumber = std::nanf("");
  std::memcpy(&nan[nan.size() - 29], &notANumber, 4);
  struct Case {
    const char* what;
    std::string bytes;
    std::uint32_t course;
    const char* why;
  };
  const Case cases[] = {
      {"empty", "", kCourse, "truncated"},
      {"another file", "LEVEL\ndata\\levels\\a.txt;A;1\n", kCourse, "not a ghost file"},
      {"another version", withByte(4, 2), kCourse, "version 2, this game reads 1"},
      {"another course", good, kCourse + 1, "for another course"},
      {"one byte short", good.substr(0, good.size() - 1), kCourse, "truncated"},
      {"cut in the splits", good.substr(0, 30), kCourse, "truncated"},
      {"a byte too many", good + "x", kCourse, "damaged"},
      {"not a number", nan, kCourse, "damaged"},
  };
  for (const Case& c : cases) {
    GhostRun run;
    run.finishMilliseconds = 777;
    std::string why;
    EXPECT_FALSE(decodeGhostRun(c.bytes, c.course, run, why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
    EXPECT_EQ(run.finishMilliseconds, 777) << c.what << ": the run was changed";
  }
  // Every cut anywhere in the file is refused.
  for (std::size_t length = 0; length < good.size(); ++length) {
    GhostRun run;
    std::string why;
    EXPECT_FALSE(decodeGhostRun(good.substr(0, length), kCourse, run, why)) << length;
  }
}

TEST(BestSplits, EachStretchKeepsItsBestAndTheSumIsTheTheoreticalBest) {
  BestSplits best;
  EXPECT_EQ(best.theoreticalBest(), NO_SPLIT);
  best.improve({10000, 25000, 40000});  // stretches 10, 15, 15 s
  EXPECT_EQ(best.stretches, (std::vector<int>{10000, 15000, 15000}));
  best.improve({12000, 24000, 41000});  // 12, 12, 17: only the second is better
  EXPECT_EQ(best.stretches, (std::vector<int>{10000, 12000, 15000}));
  EXPECT_EQ(best.theoreticalBest(), 37000);
  // A tube missed: neither its stretch nor the next one is known from this run.
  best.improve({9000, NO_SPLIT, 30000});
  EXPECT_EQ(best.stretches, (std::vector<int>{9000, 12000, 15000}));
  // Another number of tubes (the course changed): the list starts anew.
  best.improve({5000, 8000});
  EXPECT_EQ(best.stretches, (std::vector<int>{5000, 3000}));
  best.improve({NO_SPLIT, 9000});
  EXPECT_EQ(best.theoreticalBest(), 8000);
  BestSplits partial;
  partial.improve({NO_SPLIT, 9000});
  EXPECT_EQ(partial.theoreticalBest(), NO_SPLIT);
}

TEST(BestSplitsFile, RoundTripsAndRefusesDamage) {
  BestSplits best;
  best.course = kCourse;
  best.stretches = {10000, NO_SPLIT, 15000};
  BestSplits read;
  std::string why;
  ASSERT_TRUE(decodeBestSplits(encodeBestSplits(best), kCourse, read, why)) << why;
  EXPECT_EQ(read.stretches, best.stretches);
  EXPECT_EQ(read.course, kCourse);

  const std::string good = encodeBestSplits(best);
  struct Case {
    const char* what;
    std::string text;
    std::uint32_t course;
    const char* why;
  };
  const Case cases[] = {
      {"empty", "", kCourse, "not a splits file of this version"},
      {"another version", "streamflight best splits 2\ncourse 1\nstretches 1\n", 1, "not a splits file of this version"},
      {"another course", good, kCourse + 1, "for another course"},
      {"no course", "streamflight best splits 1\nstretches 1 2\n", kCourse, "damaged"},
      {"a word among the times", "streamflight best splits 1\ncourse 7\nstretches 1 x 2\n", 7, "damaged"},
      {"below no split", "streamflight best splits 1\ncourse 7\nstretches 1 -5\n", 7, "damaged"},
      {"too large", "streamflight best splits 1\ncourse 7\nstretches 99999999999\n", 7, "damaged"},
  };
  for (const Case& c : cases) {
    BestSplits kept;
    kept.stretches = {1};
    EXPECT_FALSE(decodeBestSplits(c.text, c.course, kept, why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
    EXPECT_EQ(kept.stretches, std::vector<int>{1}) << c.what;
  }
}

}  // namespace
