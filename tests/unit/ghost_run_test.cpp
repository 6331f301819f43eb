// Ghost runs: the fixed sampling grid, playback between samples, the ghost file and the
// best-splits file: what they keep and what they refuse.
#include "save/ghost_run.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A synthetic flight with a known pose at every moment is fed to the recorder frame by frame, and
// the resulting samples are checked against the same formula. Runs built this way then go through
// playback and through encoding and decoding, where damaged copies must be refused with a reason
// and without touching the caller's object. The best splits get the same treatment: first their
// arithmetic, then their text file. This course number ties a file to its course, and decoding
// with another one must fail.
constexpr std::uint32_t kCourse = 0x1234abcdu;

// A ship flying along x at 30 units per second, turning about y at 1 radian per second,
// with the engines on during the second second.
GhostPose flight(float t) {
  GhostPose p;
  p.position = Vector3{30.0f * t, 1.0f, -2.0f};
  // A quaternion holds the sine and cosine of half the angle, so a turn of t radians uses 0.5 * t.
  p.orientation = Quaternion{0.0f, std::sin(0.5f * t), 0.0f, std::cos(0.5f * t)};
  p.thrust = t >= 1.0f && t < 2.0f;
  return p;
}

// Builds a run from 60 frames a second, both ends included: 3 seconds are frames 0 to 180. Each
// time is computed from the frame number, so no rounding error adds up.
GhostRun recordedFlight(float seconds) {
  GhostRecorder recorder;
  for (int frame = 0; frame <= static_cast<int>(seconds * 60.0f); ++frame) recorder.add(frame / 60.0f, flight(frame / 60.0f));
  GhostRun run;
  run.course = kCourse;
  run.finishMilliseconds = static_cast<int>(seconds * 1000.0f);
  // The middle tube counts as missed, so the missing value goes through the file as well.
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
      // Goes through the steps in a circle, so uneven frame times repeat until the three seconds
      // are over.
      t += c.frameSteps[i % c.frameSteps.size()];
    }
    const std::vector<GhostPose>& samples = recorder.samples();
    // 20 samples a second for 3 seconds, plus the one at time zero, make 61. The last is absent
    // when the final frame falls short of 3 s: steps of 0.33 end at 2.97, which gives 60.
    ASSERT_GE(samples.size(), 60u) << c.what;
    ASSERT_LE(samples.size(), 61u) << c.what;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // Sample i belongs to the time i / 20 s whatever the frames were: sample 10 is 0.5 s, so x
      // must be 15.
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
  // The first frame after the clear comes at 0.2 s, so the grid times 0, 0.05, 0.1, 0.15 and 0.2
  // are all due at once: five samples. With no earlier frame to blend from, they take this pose,
  // where x is 30 * 5 = 150.
  recorder.add(0.2f, flight(5.0f));
  ASSERT_EQ(recorder.samples().size(), 5u);
  // No blend with the pose of the run before.
  EXPECT_FLOAT_EQ(recorder.samples()[0].position.x, 150.0f);
}

TEST(GhostRun, PoseBetweenSamplesIsInterpolatedAndHeldAtTheEnds) {
  const GhostRun run = recordedFlight(3.0f);
  // Mostly times off the grid: 0.025 lies halfway between the first two samples, where x must be
  // 0.75.
  for (float t : {0.0f, 0.025f, 0.31f, 0.97f, 1.2345f, 2.99f}) {
    const GhostPose p = run.poseAt(t);
    EXPECT_NEAR(p.position.x, 30.0f * t, 1e-3f) << t;
    // Within a sample's twentieth of a radian the blend follows the arc closely.
    EXPECT_NEAR(p.orientation.y, std::sin(0.5f * t), 1e-3f) << t;
    EXPECT_NEAR(p.orientation.w, std::cos(0.5f * t), 1e-3f) << t;
    // Thrust changes at a sample, never between two.
    EXPECT_EQ(p.thrust, flight(std::floor(t * GhostRun::SAMPLES_PER_SECOND) / GhostRun::SAMPLES_PER_SECOND).thrust) << t;
  }
  // Before the start the first sample holds, after the end the last one, which was taken at 3 s
  // and x = 90.
  EXPECT_FLOAT_EQ(run.poseAt(-1.0f).position.x, 0.0f);
  EXPECT_NEAR(run.poseAt(100.0f).position.x, 90.0f, 1e-3f);
}

// A quaternion and its negative describe the same orientation. Blending must notice the opposite
// sign, or the ghost would swing the long way round between two nearly equal poses.
TEST(GhostRun, OrientationTakesTheShorterArcWhenTheSignFlips) {
  GhostRun run;
  GhostPose a, b;
  a.orientation = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
  // The same small turn about z written with the opposite sign.
  b.orientation = Quaternion{0.0f, 0.0f, -std::sin(0.1f), -std::cos(0.1f)};
  run.samples = {a, b};
  // Half a sample's time, so the blend is exactly in the middle.
  const GhostPose half = run.poseAt(0.5f / GhostRun::SAMPLES_PER_SECOND);
  // The result may carry either sign, and fabs makes both give the same angle. The whole turn is
  // 0.2 radians, so the middle is 0.1.
  const float angle = 2.0f * std::acos(std::fabs(half.orientation.w));
  EXPECT_NEAR(angle, 0.1f, 1e-3f);
}

TEST(GhostFile, KeepsEverythingAndATwoMinuteRunIsSmall) {
  const GhostRun run = recordedFlight(120.0f);
  const std::string bytes = encodeGhostRun(run);
  // 120 s give about 2400 samples of 29 bytes, some 70 kB, which leaves room below the limit of
  // 102400 bytes.
  EXPECT_LT(bytes.size(), 100u * 1024u);
  GhostRun read;
  std::string why;
  ASSERT_TRUE(decodeGhostRun(bytes, kCourse, read, why)) << why;
  EXPECT_EQ(read.course, kCourse);
  EXPECT_EQ(read.finishMilliseconds, 120000);
  EXPECT_EQ(read.splits, run.splits);
  ASSERT_EQ(read.samples.size(), run.samples.size());
  // A stride of 97 spreads the checks over the run. They ask for equality, not closeness, because
  // the file must keep the floats exactly.
  for (std::size_t i = 0; i < run.samples.size(); i += 97) {
    EXPECT_EQ(read.samples[i].position.x, run.samples[i].position.x);
    EXPECT_EQ(read.samples[i].orientation.y, run.samples[i].orientation.y);
    EXPECT_EQ(read.samples[i].thrust, run.samples[i].thrust);
  }
}

TEST(GhostFile, RefusesWhatIsNotAWholeGhostOfThisVersionAndCourse) {
  const std::string good = encodeGhostRun(recordedFlight(2.0f));
  // Each helper changes a fresh copy, so the cases do not affect one another. Byte 4 holds the
  // version, right after the four letters that mark the file.
  auto withByte = [&good](std::size_t at, char value) {
    std::string bytes = good;
    bytes[at] = value;
    return bytes;
  };
  // A float of the last sample (29 bytes each: x, y, z, then the quaternion x, y, z, w, then thrust).
  auto withFloat = [&good](std::size_t sampleField, float value) {
    std::string bytes = good;
    // Counts back from the end of the file to the last sample: field 0 is x, field 6 is the w of
    // the quaternion at offset 24. memcpy is used because a float need not be aligned in there.
    std::memcpy(&bytes[bytes.size() - 29 + 4 * sampleField], &value, 4);
    return bytes;
  };
  const std::string nan = withFloat(0, std::nanf(""));
  // The splits follow the header (16 bytes) and their count.
  auto withSplit = [&good](int value) {
    std::string bytes = good;
    // 16 bytes of header and 4 of count put the first split at offset 20.
    std::memcpy(&bytes[20], &value, 4);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::uint32_t course;
    const char* why;
  };
  // The reasons differ on purpose: wrong kind, wrong version and wrong course are told apart from
  // a short or damaged file. The cut at 30 falls into the third split, which occupies bytes 28 to
  // 31.
  const Case cases[] = {
      {"empty", "", kCourse, "truncated"},
      {"another file", "LEVEL\ndata\\levels\\a.txt;A;1\n", kCourse, "not a ghost file"},
      {"another version", withByte(4, 2), kCourse, "version 2, this game reads 1"},
      {"another course", good, kCourse + 1, "for another course"},
      {"one byte short", good.substr(0, good.size() - 1), kCourse, "truncated"},
      {"cut in the splits", good.substr(0, 30), kCourse, "truncated"},
      {"a byte too many", good + "x", kCourse, "damaged"},
      {"not a number", nan, kCourse, "damaged"},
      {"a position out in space", withFloat(1, 3e38f), kCourse, "damaged"},
      {"a position just past the limit", withFloat(2, -1.5e6f), kCourse, "damaged"},
      {"an orientation far from unit length", withFloat(6, 40.0f), kCourse, "damaged"},
      {"an infinite orientation", withFloat(3, INFINITY), kCourse, "damaged"},
      {"a split before the start", withSplit(-5), kCourse, "damaged"},
      {"a split after the finish", withSplit(2001), kCourse, "damaged"},
  };
  for (const Case& c : cases) {
    GhostRun run;
    // A marker value: decoding must leave the caller's run alone when it refuses, so a run already
    // loaded is not lost.
    run.finishMilliseconds = 777;
    std::string why;
    EXPECT_FALSE(decodeGhostRun(c.bytes, c.course, run, why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
    EXPECT_EQ(run.finishMilliseconds, 777) << c.what << ": the run was changed";
  }
  // Every cut anywhere in the file is refused.
  for (std::size_t length = 0; length < good.size(); ++length) {
    // Only the refusal counts here, since the reason may depend on where the cut falls.
    GhostRun run;
    std::string why;
    EXPECT_FALSE(decodeGhostRun(good.substr(0, length), kCourse, run, why)) << length;
  }
}

TEST(GhostFile, WhatReadsPlaysBackFiniteEvenAtTheLimits) {
  GhostRun run = recordedFlight(2.0f);
  for (std::size_t i = 0; i < run.samples.size(); ++i) {
    // Neighbouring samples sit at opposite limits, the widest gap a blend has to cross without
    // overflowing.
    const float edge = i % 2 ? GhostRun::MAX_COORDINATE : -GhostRun::MAX_COORDINATE;
    run.samples[i].position = Vector3{edge, -edge, edge};
  }
  // Splits exactly at the start and at the finish of 2000 ms are still valid.
  run.splits = {0, NO_SPLIT, 2000};
  GhostRun read;
  std::string why;
  ASSERT_TRUE(decodeGhostRun(encodeGhostRun(run), kCourse, read, why)) << why;
  // Begins before the first sample and runs past the last, so both held ends are covered too.
  for (float t = -0.5f; t < 2.6f; t += 0.0123f) {
    const GhostPose p = read.poseAt(t);
    EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.orientation.w)) << t;
  }
  for (float t : {1e30f, INFINITY, -INFINITY, std::nanf("")}) {
    // A time that is not a number plays the first sample, as negative times do; huge and infinite
    // ones play the last.
    EXPECT_EQ(read.poseAt(t).position.x, std::isnan(t) || t < 0 ? read.samples.front().position.x
                                                                   : read.samples.back().position.x);
  }
}

TEST(GhostRecorder, StopsAtTheReadersLimitAndPassesOverTimesThatAreNotNumbers) {
  GhostRecorder recorder;
  recorder.add(0.0f, flight(0.0f));
  recorder.add(std::nanf(""), flight(1.0f));
  recorder.add(INFINITY, flight(1.0f));
  // Neither NaN nor infinity adds a sample, and neither may disturb the time from which recording
  // goes on.
  EXPECT_EQ(recorder.samples().size(), 1u);
  recorder.add(0.1f, flight(0.1f));
  // The frame at 0.1 s adds the samples for 0.05 and 0.1 to the one at zero.
  EXPECT_EQ(recorder.samples().size(), 3u) << "the frames after go on as before";
  // Over the limit: the first part is kept, and it is a ghost the reader takes.
  recorder.add(2.0f * GhostRun::MAX_SAMPLES / GhostRun::SAMPLES_PER_SECOND, flight(1.0f));
  // A recorder that is already full must ignore further frames and not grow.
  recorder.add(1e30f, flight(2.0f));
  ASSERT_EQ(recorder.samples().size(), GhostRun::MAX_SAMPLES);
  GhostRun run;
  run.course = kCourse;
  run.finishMilliseconds = 2 * 3600 * 1000;
  run.samples = recorder.samples();
  // The recorder and the reader share one limit, so a run that fills it completely must still be
  // playable and readable.
  EXPECT_TRUE(playableGhostRun(run));
  GhostRun read;
  std::string why;
  EXPECT_TRUE(decodeGhostRun(encodeGhostRun(run), kCourse, read, why)) << why;
}

TEST(GhostFile, NewerVersionsAreToldFromDamage) {
  const std::string good = encodeGhostRun(recordedFlight(1.0f));
  // The last copy differs in its first letter alone: without the right mark, the version byte
  // means nothing.
  std::string newer = good, older = good, other = "XFGH" + good.substr(4);
  newer[4] = 2;
  older[4] = 0;
  EXPECT_TRUE(newerGhostFile(newer));
  EXPECT_FALSE(newerGhostFile(good));
  EXPECT_FALSE(newerGhostFile(older));
  EXPECT_FALSE(newerGhostFile(other));
  // The mark alone, with no version byte behind it, must give false and not read past the end.
  EXPECT_FALSE(newerGhostFile("SFGH"));
  EXPECT_TRUE(newerBestSplitsFile("streamflight best splits 2\ncourse 1\n"));
  EXPECT_FALSE(newerBestSplitsFile("streamflight best splits 1\ncourse 1\n"));
  // A version that is not a number does not count as newer.
  EXPECT_FALSE(newerBestSplitsFile("streamflight best splits x\n"));
  EXPECT_FALSE(newerBestSplitsFile(""));
}

// improve() takes times since the start and compares the differences between neighbours, so a
// stretch can be a best one even in a run that is slower overall.
TEST(BestSplits, EachStretchKeepsItsBestAndTheSumIsTheTheoreticalBest) {
  BestSplits best;
  // With no stretches there is no sum, not a sum of zero.
  EXPECT_EQ(best.theoreticalBest(), NO_SPLIT);
  best.improve({10000, 25000, 40000});  // stretches 10, 15, 15 s
  EXPECT_EQ(best.stretches, (std::vector<int>{10000, 15000, 15000}));
  best.improve({12000, 24000, 41000});  // 12, 12, 17: only the second is better
  EXPECT_EQ(best.stretches, (std::vector<int>{10000, 12000, 15000}));
  EXPECT_EQ(best.theoreticalBest(), 37000);
  // A tube missed: neither its stretch nor the next one is known from this run.
  best.improve({9000, NO_SPLIT, 30000});
  // The first tube was reached, so its 9000 replaces 10000; the other two stay.
  EXPECT_EQ(best.stretches, (std::vector<int>{9000, 12000, 15000}));
  // Another number of tubes (the course changed): the list starts anew.
  best.improve({5000, 8000});
  EXPECT_EQ(best.stretches, (std::vector<int>{5000, 3000}));
  best.improve({NO_SPLIT, 9000});
  // Nothing is learned from this run, as the second stretch has no known start: 5000 + 3000 stays.
  EXPECT_EQ(best.theoreticalBest(), 8000);
  BestSplits partial;
  partial.improve({NO_SPLIT, 9000});
  // One unknown stretch is enough to leave the sum unknown.
  EXPECT_EQ(partial.theoreticalBest(), NO_SPLIT);
}

TEST(BestSplitsFile, RoundTripsAndRefusesDamage) {
  BestSplits best;
  best.course = kCourse;
  // The unknown stretch in the middle has to survive the file as unknown.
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
  // Unlike the ghost file, another version and an empty text share one reason here. 99999999999 is
  // more than an int can hold, and it must be refused, not cut down to fit.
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
    // A marker again: a refused text must leave the known stretches as they were.
    kept.stretches = {1};
    EXPECT_FALSE(decodeBestSplits(c.text, c.course, kept, why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
    EXPECT_EQ(kept.stretches, std::vector<int>{1}) << c.what;
  }
}

}  // namespace
