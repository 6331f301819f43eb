// Generates the six championship levels. Usage: gen_levels DATA_DIR [--report]
// Each level is laid out as a flight path; a level that breaks a rule of finishability
// (gap, bend, width, clearance) fails the build with the reasons.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "course/course_builder.hpp"
#include "course/course_check.hpp"

namespace {

// Lays out each level as a function of calls on a CourseBuilder, made in flight order: a tube is
// opened, filled with straights, bends and corkscrews, closed, and followed by a gap before the
// next. A table pairs these functions with file names, texts and limits. The main program runs
// each function on a fresh builder, has the course measured and checked, prints the faults and
// writes the level text. A fault or a failed write ends in exit code 1.
TubeHeader tube(const char* name, const char* colour, const char* texture, float lum = 1.0f, int passes = 2) {
  // Filled by position in the field order of TubeHeader, which differs from the parameter order:
  // passes comes first and name last.
  return {passes, colour, lum, texture, name};
}

const char* CYAN = "30e0ff";
const char* MAGENTA = "ff40d0";
const char* AMBER = "ffb030";
const char* GREEN = "50ff80";
const char* RED = "ff5030";
const char* ICE = "b8e4ff";
const char* VIOLET = "9060ff";

const char* T_HEX = "tunnel_hex_cyan.png";
const char* T_CHEVRON_M = "tunnel_chevron_magenta.png";
const char* T_CIRCUIT = "tunnel_circuit_amber.png";
const char* T_SCALES = "tunnel_scales_green.png";
const char* T_CELLS_RED = "tunnel_cells_red.png";
const char* T_CHEVRON_C = "tunnel_chevron_cyan.png";
const char* T_DEFAULT = "tunnel_2.png";

// tools/gen_models.cpp writes the two models under these names, so a rename has to be made in both
// places.
const char* ROCK = "asteroid.txt";
const char* MINE = "mine.txt";

// One level: its output file and texts, the limits checkCourse holds it to, and the function that
// lays it out. designs() fills it by position, so the field order matters there.
struct LevelDesign {
  std::string file, title, notes;
  float maxGap, minRadius;
  std::function<void(CourseBuilder&)> build;
};

// Three wide, gently curving tubes; short gaps; one rock to steer around.
void firstLight(CourseBuilder& c) {
  c.music(0.40f, "level_first_light.wav");
  c.sun(12, 90, 40, 120);
  c.beginTube(tube("Dawn Run", CYAN, T_HEX), 7, 6);
  c.straight(60, 7, 6);
  // The second arguments of this tube's bends add up to 35 + 0 - 30 = 5 and the third ones to 0 +
  // 18 - 18 = 0. Turning back like this keeps the next tube's start close to +Z, as checkCourse
  // demands.
  c.bend(180, 35, 0, 8, 6);
  c.sun(9, -80, -30, 60);
  c.straight(40, 8, 6);
  c.bend(140, 0, 18, 7, 6);
  c.bend(160, -30, -18, 7, 6);
  c.endTube();
  // An obstacle in a gap is placed after endTube() and before gap(): the last argument counts
  // forward from the tube's end, here 7 into a gap of 9.
  c.obstacle(ROCK, 1.5f, 2.0f, 0.5f, 7);
  c.gap(9);
  c.beginTube(tube("Amber Bend", AMBER, T_CIRCUIT), 8, 7);
  c.bend(180, -40, 0, 8, 7);
  c.sun(14, 100, 20, 40);
  c.straight(40, 8, 7);
  c.healthBox();
  c.straight(40, 8, 7);
  c.bend(180, 45, 0, 8, 7);
  c.bend(100, 0, -14, 7, 6);
  c.endTube();
  c.gap(8);
  c.beginTube(tube("Homeward", MAGENTA, T_CHEVRON_M), 7, 6);
  c.straight(40, 7, 6);
  c.healthBox();
  c.bend(200, 28, 10, 6, 6);
  c.sun(10, -70, 50, 20);
  c.straight(80, 6, 6);
  c.bend(160, -25, -10, 7, 6);
  c.sun(16, 60, -40, 120);
  c.straight(40, 7, 6);
  c.endTube();
}

// Long climbs and dives through the nebula, wide elliptical halls with rocks inside.
void nebulaDrift(CourseBuilder& c) {
  c.music(0.40f, "level_nebula_drift.wav");
  c.sun(14, 110, 30, 150);
  c.beginTube(tube("Drift Gate", CYAN, T_CHEVRON_C), 7, 6);
  c.straight(40, 7, 6);
  c.bend(160, 0, 32, 7, 6);
  c.straight(60, 7, 6);
  c.sun(10, -90, 40, 40);
  c.bend(220, 10, -50, 7, 6);
  c.bend(120, 0, 18, 7, 6);
  c.endTube();
  c.gap(11);
  c.beginTube(tube("Nebula Hall", VIOLET, T_DEFAULT, 1.1f), 10, 5);
  c.straight(40, 10, 5);
  // Inside a hall the obstacle comes before the straight it stands in: 20 ahead is the middle of
  // the 40 that follow. Shifted to alternate sides, the obstacles leave the other half of the wide
  // hall open.
  c.obstacle(ROCK, 2.2f, 5.0f, 0, 20);
  c.straight(40, 10, 5);
  c.obstacle(ROCK, 2.0f, -5.0f, 0.5f, 20);
  c.straight(40, 10, 5);
  c.obstacle(ROCK, 1.8f, 4.0f, -1, 20);
  c.straight(40, 10, 5);
  // A negative argument sets the box back from the end of what is laid so far, here into the last
  // straight of the hall.
  c.healthBox(-10);
  c.bend(160, 40, 0, 7, 6);
  c.sun(18, 120, -60, 60);
  c.bend(140, 0, -28, 7, 6);
  c.endTube();
  c.obstacle(MINE, 1.2f, -2.2f, 0, 8);
  c.gap(13);
  c.beginTube(tube("Long Fall", AMBER, T_CIRCUIT), 7, 6);
  c.bend(200, 0, -38, 7, 6);
  c.healthBox(-10);
  c.bend(240, -20, 56, 7, 6);
  c.sun(12, -100, -30, 0);
  c.bend(120, 0, -18, 7, 6);
  c.endTube();
  c.gap(10);
  c.beginTube(tube("Deep Hall", GREEN, T_SCALES), 10, 5);
  c.straight(40, 10, 5);
  c.obstacle(MINE, 1.4f, -4.5f, 0, 20);
  c.straight(40, 10, 5);
  c.obstacle(ROCK, 2.0f, 5.0f, -0.5f, 20);
  c.straight(40, 10, 5);
  c.obstacle(MINE, 1.4f, -4.5f, 0.5f, 20);
  c.straight(40, 10, 5);
  c.bend(160, -35, 0, 7, 6);
  c.sun(15, 80, 60, 40);
  c.straight(100, 7, 6);
  c.endTube();
}

// Corkscrews in narrower tubes, and a gap that turns so the pilot must aim across it.
void corkscrew(CourseBuilder& c) {
  c.music(0.40f, "level_corkscrew.wav");
  c.sun(12, 90, 50, 100);
  c.beginTube(tube("Spiral In", CYAN, T_HEX, 1.0f), 5, 5);
  c.straight(60, 5, 5);
  c.corkscrew(200, 2, 10, false, 5, 5);
  c.healthBox(10);
  c.straight(60, 5, 5);
  c.sun(10, -80, -20, 80);
  c.bend(120, 30, 0, 5, 5);
  c.bend(120, -30, 20, 5, 5);
  c.bend(100, 20, -20, 5, 5);
  c.endTube();
  // The turning gap: the next tube waits off to the side and turned away.
  c.gap(12, 4, 0, -25, 0);
  c.beginTube(tube("Twister", MAGENTA, T_CHEVRON_M), 5, 5);
  c.straight(40, 5, 5);
  c.healthBox(-10);
  c.corkscrew(240, 3, 8, true, 5, 5);
  c.sun(16, 100, -40, 0);
  c.straight(60, 5, 5);
  c.bend(140, 0, 28, 5, 5);
  c.endTube();
  c.obstacle(ROCK, 1.4f, 2.0f, 0.5f, 5);
  c.gap(10);
  c.beginTube(tube("Green Coil", GREEN, T_SCALES), 5, 5);
  c.bend(140, -45, -20, 5, 5);
  c.healthBox(-10);
  c.corkscrew(200, 2, 12, false, 5, 5);
  c.sun(14, -90, 40, 0);
  c.straight(100, 5, 5);
  c.endTube();
  // Early in the gap and away from the line into the turned entrance.
  c.obstacle(MINE, 1.2f, 2.0f, -1.5f, 4);
  c.gap(13, -3, 3, 25, 0);
  c.beginTube(tube("Unwinding", AMBER, T_CIRCUIT), 5, 5);
  c.straight(40, 5, 5);
  c.corkscrew(220, 2.5f, 10, true, 5, 5);
  c.sun(11, 70, 60, 60);
  c.straight(60, 5, 5);
  c.healthBox(-10);
  c.corkscrew(180, 1, 9, false, 5, 5);
  c.straight(100, 5, 5);
  c.endTube();
}

// Around a cluster of big suns: S-bends, squeezes with health boxes before them.
void redGiant(CourseBuilder& c) {
  c.music(0.40f, "level_red_giant.wav");
  c.sun(14, -90, 40, 150);
  c.beginTube(tube("Approach", AMBER, T_CIRCUIT), 7, 6);
  c.straight(80, 7, 6);
  c.bend(140, 30, 0, 7, 6);
  c.bend(140, -30, 0, 7, 6);
  c.bend(140, -30, 10, 7, 6);
  c.bend(140, 30, -10, 7, 6);
  c.healthBox();
  c.straight(60, 7, 6);
  c.endTube();
  c.gap(10);
  // The cluster: one giant and four companions, on both sides of the next two tubes.
  c.sun(34, 95, 10, 220);
  c.sun(16, -70, 30, 120);
  c.sun(20, 60, -60, 420);
  c.sun(12, -60, -35, 350);
  c.sun(14, 40, 75, 560);
  c.beginTube(tube("Red Giant", RED, T_CELLS_RED, 1.1f), 6, 6);
  c.straight(40, 6, 6);
  c.bend(120, -35, 0, 6, 6);
  c.bend(160, 55, 0, 6, 6);
  // The box lies 8 before the squeeze begins, so the pilot meets it before the half-axes shrink
  // from 6 to 3.6.
  c.healthBox(-8);
  c.straight(40, 3.6f, 3.6f);
  c.straight(40, 3.6f, 3.6f);
  c.bend(120, -30, 0, 6, 5);
  c.bend(100, 0, 15, 6, 5);
  c.endTube();
  c.obstacle(ROCK, 1.6f, -2.2f, 0, 5);
  c.gap(11);
  c.beginTube(tube("Corona", AMBER, T_CHEVRON_M, 1.0f), 6, 5);
  c.bend(140, -30, -15, 6, 5);
  c.bend(160, 45, 0, 6, 5);
  c.healthBox(-8);
  c.straight(60, 3.5f, 3.5f);
  c.straight(20, 3.5f, 3.5f);
  c.bend(140, -35, 0, 6, 6);
  c.endTube();
  c.sun(22, -80, 20, 200);
  c.gap(11);
  c.beginTube(tube("Ember Run", MAGENTA, T_CHEVRON_M), 6, 6);
  c.bend(120, 35, 0, 6, 6);
  c.bend(120, -35, 15, 6, 6);
  c.bend(120, 35, -15, 6, 6);
  c.healthBox(-8);
  c.straight(40, 3.6f, 3.6f);
  c.bend(120, -35, 0, 6, 6);
  c.endTube();
  c.sun(16, 90, -30, 100);
  c.obstacle(ROCK, 1.5f, 2.0f, 1, 5);
  c.gap(11);
  c.beginTube(tube("Escape Burn", CYAN, T_CHEVRON_C), 7, 6);
  c.bend(120, 20, 10, 7, 6);
  c.bend(120, -20, -10, 7, 6);
  c.sun(10, 70, 40, 100);
  c.straight(120, 7, 6);
  c.endTube();
}

// Six tubes through a field of rocks and mines: something in every gap and hall.
void asteroidBelt(CourseBuilder& c) {
  c.music(0.40f, "level_asteroid_belt.wav");
  c.sun(15, 120, 40, 150);
  c.beginTube(tube("Belt Entry", CYAN, T_HEX), 7, 6);
  c.straight(60, 7, 6);
  c.bend(160, 30, 10, 7, 6);
  c.bend(120, -30, -10, 7, 6);
  c.bend(160, 0, 25, 7, 6);
  c.bend(160, 0, -25, 7, 6);
  c.endTube();
  c.obstacle(ROCK, 1.8f, -2.4f, 0.5f, 7);
  c.gap(12);
  c.beginTube(tube("Rock Hall", AMBER, T_CIRCUIT), 10, 6);
  c.straight(30, 10, 6);
  // Even steps give a rock of size 2.2 at +5, odd ones a mine of size 1.3 at -5, while the third
  // placement value cycles through -1, 0 and 1. Step 3, for example, is a mine at -5 and -1. Each
  // stands midway in its own straight of 40.
  for (int i = 0; i < 7; ++i) {
    c.obstacle(i % 2 ? MINE : ROCK, i % 2 ? 1.3f : 2.2f, (i % 2 ? -1 : 1) * 5.0f, (i % 3 - 1) * 1.0f, 20);
    c.straight(40, 10, 6);
  }
  c.sun(12, -90, 30, 0);
  c.bend(140, -35, 0, 7, 6);
  c.endTube();
  c.obstacle(MINE, 1.2f, 2.5f, -0.5f, 7);
  c.gap(13);
  c.beginTube(tube("Slalom", GREEN, T_SCALES), 6, 6);
  c.bend(120, 30, 0, 6, 6);
  c.bend(120, -45, 0, 6, 6);
  c.healthBox();
  c.bend(120, 40, 0, 6, 6);
  c.bend(120, -40, 0, 6, 6);
  c.bend(100, 25, 15, 6, 6);
  c.endTube();
  c.obstacle(ROCK, 2.0f, 2.5f, 0, 7);
  c.sun(18, 110, -50, 60);
  c.gap(13);
  c.beginTube(tube("Mine Hall", RED, T_CELLS_RED), 10, 5);
  c.bend(40, 0, -15, 10, 5);
  // The mines alternate between -5 and +5, starting and ending at -5, so the free side changes
  // every 40 units.
  for (int i = 0; i < 5; ++i) {
    c.obstacle(MINE, 1.3f, (i % 2 ? 5.0f : -5.0f), 0, 20);
    c.straight(40, 10, 5);
  }
  c.healthBox(-10);
  c.bend(120, 30, 0, 7, 6);
  c.endTube();
  c.obstacle(ROCK, 1.6f, -2.5f, 1, 7);
  c.sun(12, -80, 50, 40);
  c.gap(12);
  c.beginTube(tube("Rubble Climb", MAGENTA, T_CHEVRON_M), 7, 6);
  c.bend(160, -20, 30, 7, 6);
  c.bend(160, 0, -30, 7, 6);
  c.healthBox();
  c.bend(100, 25, 0, 7, 6);
  c.bend(160, -25, 20, 7, 6);
  c.bend(120, 0, -20, 7, 6);
  c.endTube();
  c.obstacle(MINE, 1.3f, 2.2f, -1, 7);
  c.gap(13);
  c.beginTube(tube("Belt Exit", ICE, T_DEFAULT, 1.1f), 10, 6);
  c.straight(30, 10, 6);
  // Rocks grow along the hall: steps 0, 2 and 4 give sizes 2.0, 2.4 and 2.8 at +5. The mines
  // between them keep the size 1.3 at -5.
  for (int i = 0; i < 5; ++i) {
    c.obstacle(i % 2 ? MINE : ROCK, i % 2 ? 1.3f : 2.0f + i * 0.2f, (i % 2 ? -5.0f : 5.0f), 0, 20);
    c.straight(40, 10, 6);
  }
  c.bend(120, -20, 0, 7, 6);
  c.sun(14, 70, 60, 60);
  c.bend(160, 25, 15, 7, 6);
  c.bend(160, -25, -15, 7, 6);
  c.straight(100, 7, 6);
  c.endTube();
}

// Everything at once: squeezes down to 3, long gaps, corkscrews, and a final straight.
void eventHorizon(CourseBuilder& c) {
  c.music(0.40f, "level_event_horizon.wav");
  c.sun(20, 130, 60, 200);
  c.beginTube(tube("Point of No Return", VIOLET, T_DEFAULT, 1.2f), 6, 6);
  c.straight(60, 6, 6);
  c.bend(120, 40, 0, 5, 5);
  c.healthBox(-6);
  // 3 is the smallest half-axis used in these levels. checkCourse rejects a tube narrower than the
  // ship allows, so look at that rule before going lower.
  c.straight(40, 3, 3);
  c.straight(40, 3, 3);
  c.bend(120, -40, 10, 5, 5);
  c.endTube();
  // The three obstacles in this level's gaps stand halfway across: 11 of 22, 13 of 26 and 15 of
  // 30.
  c.obstacle(ROCK, 1.6f, 2.6f, 0, 11);
  c.gap(22);
  c.beginTube(tube("Spin Cycle", MAGENTA, T_CHEVRON_M), 5, 5);
  c.straight(40, 4.5f, 4.5f);
  c.corkscrew(220, 3, 9, false, 4.5f, 4.5f);
  c.sun(12, -100, 30, -60);
  c.bend(120, -30, -15, 5, 5);
  c.endTube();
  c.gap(16, 3, 0, 20, 0);
  c.beginTube(tube("Needle", RED, T_CELLS_RED, 1.1f), 5, 5);
  c.bend(100, -20, 0, 5, 5);
  c.healthBox(-6);
  c.straight(40, 3, 3);
  c.bend(120, 35, 0, 3.2f, 3.2f);
  c.bend(120, -35, 0, 3.2f, 3.2f);
  c.straight(40, 5, 5);
  c.bend(140, -30, 25, 5, 5);
  c.bend(140, 30, -25, 5, 5);
  c.endTube();
  c.obstacle(MINE, 1.4f, -2.5f, 1, 13);
  c.sun(16, 90, -40, 40);
  c.gap(26);
  c.beginTube(tube("Mine Hall", AMBER, T_CIRCUIT), 10, 5);
  c.straight(30, 10, 5);
  for (int i = 0; i < 4; ++i) {
    c.obstacle(i % 2 ? ROCK : MINE, i % 2 ? 2.0f : 1.4f, (i % 2 ? 5.0f : -5.0f), 0, 20);
    c.straight(40, 10, 5);
  }
  c.healthBox(-10);
  c.bend(140, 30, -20, 6, 6);
  c.endTube();
  c.gap(30, -4, 2, 0, 0);
  c.beginTube(tube("Double Helix", GREEN, T_SCALES), 5, 5);
  c.straight(40, 4.5f, 4.5f);
  c.corkscrew(200, 2, 10, true, 4.5f, 4.5f);
  c.sun(14, 90, 60, 0);
  c.corkscrew(200, 2, 10, false, 4.5f, 4.5f);
  c.healthBox(10);
  c.straight(40, 5, 5);
  c.bend(100, -25, 0, 5, 5);
  c.endTube();
  c.obstacle(ROCK, 1.8f, 2.6f, -1, 15);
  c.gap(30);
  c.beginTube(tube("Event Horizon", ICE, T_HEX, 1.3f), 4, 4);
  c.bend(100, 20, 0, 4, 4);
  c.straight(40, 3, 3);
  c.straight(40, 3, 3);
  c.bend(100, -20, 0, 6, 6);
  c.sun(24, -110, 40, 100);
  c.straight(320, 6, 6);
  c.endTube();
}

// The two numbers are maxGap and minRadius. The gap limit leaves room above the lengths passed to
// gap(), because checkCourse measures between the ends left after corner cutting, which drops the
// old end points: First Light asks for gaps of 9 and 8 and is allowed 16. The radius limit is 45
// for that level and falls to 14 for the two with corkscrews.
std::vector<LevelDesign> designs() {
  return {
      {"first_light.txt", "First Light", "   Three wide, gently curving tubes; short gaps; one rock to steer around.", 16, 45, firstLight},
      {"nebula_drift.txt", "Nebula Drift", "   Long climbs and dives; wide elliptical halls with rocks and mines inside.", 24, 35, nebulaDrift},
      {"corkscrew.txt", "Corkscrew", "   Corkscrews in narrower tubes; a gap that turns, to be aimed across.", 24, 14, corkscrew},
      {"red_giant.txt", "Red Giant", "   Around a cluster of big suns; S-bends; squeezes with health boxes before them.", 24, 25, redGiant},
      {"asteroid_belt.txt", "Asteroid Belt", "   Six tubes; rocks and mines in every gap and hall.", 24, 25, asteroidBelt},
      {"event_horizon.txt", "Event Horizon", "   Squeezes down to 3, long gaps, corkscrews, a final straight.", 36, 14, eventHorizon},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_levels DATA_DIR [--report]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const bool report = argc > 2 && std::string(argv[2]) == "--report";
  bool ok = true;
  for (const LevelDesign& d : designs()) {
    CourseBuilder course;
    d.build(course);
    CourseReport r = checkCourse(course, d.maxGap, d.minRadius);
    if (report) {
      std::printf("%s: %.0f units\n", d.title.c_str(), r.totalLength);
      for (std::size_t i = 0; i < r.tubes.size(); ++i) {
        const TubeMeasure& t = r.tubes[i];
        std::printf("  %-20s length %6.0f  tightest bend %6.1f  narrowest %4.1f  start yaw %5.1f", t.name.c_str(),
                    t.length, t.tightestRadius, t.narrowest, t.startYawDegrees);
        // There is one gap fewer than there are tubes, so the last tube is printed without one.
        if (i < r.gaps.size()) std::printf("  gap %5.1f", r.gaps[i]);
        std::printf("\n");
      }
    }
    for (const std::string& f : r.faults) std::fprintf(stderr, "%s: %s\n", d.file.c_str(), f.c_str());
    // A fault only marks the run as failed: the level is still written and the later ones are
    // still checked, so one run can list the faults of several levels.
    if (!r.faults.empty()) ok = false;
    // An existing file is overwritten. The directory is not created here, and a file that cannot
    // be opened ends the run at once, leaving the later levels unwritten.
    std::FILE* f = std::fopen((dir + "/" + d.file).c_str(), "w");
    if (!f) {
      std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), d.file.c_str());
      return 1;
    }
    // The added line warns that edits belong in the generator, since the next run replaces the
    // file. Its three leading spaces match those of the notes.
    std::string text = course.levelText(d.title, d.notes + "\n   Generated by tools/gen_levels; edit the course there.");
    std::fwrite(text.data(), 1, text.size(), f);
    // Buffered text may reach the disk only on closing, so a full disk can first show up here.
    // fclose stands before && so that the file is closed even when an earlier level failed.
    ok = std::fclose(f) == 0 && ok;
  }
  return ok ? 0 : 1;
}
