// Measures a laid-out course the way the game will build it (corner cutting, first
// and last meshed points) and checks the rules that keep a level finishable.
#pragma once

#include <string>
#include <vector>

#include "tools/course_builder.hpp"

struct TubeMeasure {
  std::string name;
  std::vector<CoursePoint> smoothed;  // after corner cutting
  float length = 0;                   // from the first to the last meshed point
  float tightestRadius = 1e9f;        // smallest radius of curvature along the meshed course
  float narrowest = 1e9f;             // smallest half-axis
  float startYawDegrees = 0;          // heading at the start, measured from +Z in the horizontal plane
  Vec3 startPoint, startDirection, endPoint, endDirection;
};

struct CourseReport {
  std::vector<TubeMeasure> tubes;
  std::vector<float> gaps;  // distance from the end of tube i to the start of tube i + 1
  std::vector<std::string> faults;
  float totalLength = 0;
};

// Chaikin corner cutting exactly as the game does it: every pass keeps the points at a
// quarter and three quarters of each segment, dropping the old end points.
std::vector<CoursePoint> cutCorners(const std::vector<CoursePoint>& points, int passes);

// Measures the course and lists every broken rule: a gap longer than `maxGap`, a bend
// tighter than `minRadius`, a tube narrower than the ship allows, a tube start heading
// away from +Z, tubes passing through each other, suns or obstacles in the way.
CourseReport checkCourse(const CourseBuilder& course, float maxGap, float minRadius);
