// Measures a laid-out course the way the game builds it, with the game's own tunnel
// geometry (corner cutting, first and last meshed points, start and end directions),
// and checks the rules that keep a level finishable.
#pragma once

#include <string>
#include <vector>

#include "course/course_builder.hpp"

struct TubeMeasure {
  std::string name;
  std::vector<RefPoint> smoothed;  // as the level file holds it, after corner cutting
  float length = 0;                // from the first to the last meshed point
  float tightestRadius = 1e9f;     // smallest radius of curvature along the meshed course
  float narrowest = 1e9f;          // smallest half-axis
  float startYawDegrees = 0;       // heading at the start, measured from +Z in the horizontal plane
  // The first and last meshed points and the tangents there, where the gates stand.
  Vector3 startPoint, startDirection, endPoint, endDirection;
};

struct CourseReport {
  std::vector<TubeMeasure> tubes;
  std::vector<float> gaps;  // distance from the end of tube i to the start of tube i + 1
  std::vector<std::string> faults;
  float totalLength = 0;
};

// Measures the course and lists every broken rule: a gap longer than `maxGap`, a bend
// tighter than `minRadius`, a tube narrower than the ship allows, a tube start heading
// away from +Z, tubes passing through each other, suns or obstacles in the way.
CourseReport checkCourse(const CourseBuilder& course, float maxGap, float minRadius);
