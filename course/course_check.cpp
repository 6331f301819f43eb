// Measures a laid-out course with the game's own tunnel geometry and checks the rules
// that keep a level finishable with the ship's forces.
#include "course/course_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "track/tunnel_geometry.hpp"

namespace {

// Builds the shape each tube will have in the game, measures it, and gathers every broken rule as
// a line of text. Tubes come first: written points, corner cutting, trial geometry, then length,
// width, bend radius and start heading. The later passes work on those stored measures: gaps
// between consecutive tubes, tubes against one another, then suns and obstacles against tubes.
// Nothing stops at the first fault, so a course has passed when the report's fault list is empty.
const float SHIP_RADIUS = 1.24f;  // the ship's collision sphere

// All three doubles are passed whatever the format uses, and printf ignores the surplus, so a
// format may hold at most three conversions, each for a double. Tube names are joined on outside,
// which keeps a % in a name from being read as a conversion.
std::string fmt(const char* f, double a, double b = 0, double c = 0) {
  char buf[200];
  std::snprintf(buf, sizeof buf, f, a, b, c);
  return buf;
}

Vector3 position(const RefPoint& p) { return {p.x, p.y, p.z}; }

// A zero vector has no direction and gives +Y instead of a division by zero.
Vector3 normalise(Vector3 a) {
  float l = length(a);
  return l > 0 ? a * (1 / l) : Vector3{0, 1, 0};
}

float distanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 d = b - a;
  // The floor on the divisor covers a segment whose ends coincide: d is zero, t becomes 0 and the
  // result is the distance to a.
  float t = dot(p - a, d) / std::max(1e-6f, dot(d, d));
  // Clamping keeps the nearest point on the segment; without it the distance would be to the
  // endless line through a and b.
  t = std::max(0.0f, std::min(1.0f, t));
  return length(p - (a + d * t));
}

}  // namespace

CourseReport checkCourse(const CourseBuilder& course, float maxGap, float minRadius) {
  CourseReport report;
  for (const CourseBuilder::Tube& tube : course.tubes()) {
    TubeMeasure m;
    m.name = tube.header.name;
    if (tube.points.size() < 5) report.faults.push_back(m.name + ": fewer than 5 reference points");
    m.smoothed = CourseBuilder::pointsAsWritten(tube);
    for (int pass = 0; pass < tube.header.passes; ++pass) m.smoothed = cutCorners(m.smoothed);
    const auto& s = m.smoothed;
    std::size_t n = s.size();
    if (n < 4) {
      // A tube that can't be measured still enters the list, so that gaps[i] keeps pairing tubes i
      // and i + 1.
      report.faults.push_back(m.name + ": too short after corner cutting");
      report.tubes.push_back(m);
      continue;
    }
    TunnelGeometry built;
    std::string problem;
    if (!buildTunnelGeometry(s, {1, 1, 1, 1}, built, nullptr, problem)) {
      report.faults.push_back(m.name + ": cannot be built: " + problem);
      report.tubes.push_back(m);
      continue;
    }
    m.startPoint = built.startPosition;
    m.startDirection = built.startDirection;
    m.endPoint = built.endPosition;
    m.endDirection = built.endDirection;
    // The first and last smoothed points only guide the curve and aren't meshed, so measuring runs
    // from s[1] to s[n - 2].
    for (std::size_t i = 1; i + 1 < n; ++i) {
      // At i = 1 there is no meshed point before this one, hence the start at 2.
      if (i >= 2) m.length += length(position(s[i]) - position(s[i - 1]));
      m.narrowest = std::min(m.narrowest, std::min(s[i].a, s[i].b));
      // Radius of the circle through three neighbouring points.
      Vector3 a = position(s[i - 1]), b = position(s[i]), c = position(s[i + 1]);
      float ab = length(b - a), bc = length(c - b), ca = length(a - c);
      float area2 = length(cross(b - a, c - a));
      // The radius is the product of the sides over four times the area, and area2 is already
      // twice the area. Sides 3, 4 and 5 give area2 = 12 and 60 / 24 = 2.5. Points in a line have
      // no area and are skipped, so a straight tube keeps 1e9 and passes the bend rule.
      if (area2 > 1e-6f) m.tightestRadius = std::min(m.tightestRadius, ab * bc * ca / (2 * area2));
    }
    m.startYawDegrees = std::atan2(m.startDirection.x, m.startDirection.z) * 180 / 3.14159265f;
    // More than 80 degrees from +Z (cos 80 = 0.1736...), decided without the C library's atan2.
    const Vector3 d = m.startDirection;
    // Multiplying by the horizontal length instead of dividing by it lets a vertical start through
    // without a division by zero; the next rule catches that case.
    if (d.z < 0.17364818f * std::sqrt(d.x * d.x + d.z * d.z))
      report.faults.push_back(m.name + fmt(": starts heading %.0f degrees away from +Z", m.startYawDegrees));
    if (std::fabs(m.startDirection.y) > 0.8f) report.faults.push_back(m.name + ": starts nearly vertical");
    if (m.tightestRadius < minRadius)
      report.faults.push_back(m.name + fmt(": bend of radius %.1f (at least %.1f)", m.tightestRadius, minRadius));
    if (m.narrowest < 2.9f) report.faults.push_back(m.name + fmt(": half-axis %.2f is too tight for the ship", m.narrowest));
    report.totalLength += m.length;
    report.tubes.push_back(m);
  }
  for (std::size_t i = 0; i + 1 < report.tubes.size(); ++i) {
    const TubeMeasure &from = report.tubes[i], &to = report.tubes[i + 1];
    float g = length(to.startPoint - from.endPoint);
    report.gaps.push_back(g);
    report.totalLength += g;
    if (g > maxGap) report.faults.push_back(from.name + fmt(": gap of %.1f after it (at most %.1f)", g, maxGap));
    // The next entrance must lie ahead of the exit, within reach of a turn in open space.
    float ahead = dot(normalise(to.startPoint - from.endPoint), from.endDirection);
    // The dot product is the cosine of the angle off the exit, and 0.8 allows about 37 degrees.
    // Within 1 unit the direction between the two points says too little to be judged.
    if (g > 1 && ahead < 0.8f) report.faults.push_back(from.name + fmt(": next tube lies %.0f degrees off the exit", std::acos(ahead) * 180 / 3.14159265f));
    float bend = dot(from.endDirection, to.startDirection);
    if (bend < 0.8f) report.faults.push_back(from.name + fmt(": next tube turns %.0f degrees across the gap", std::acos(bend) * 180 / 3.14159265f));
  }
  // Tubes must not cut through one another, nor through what is placed around them.
  for (std::size_t i = 0; i < report.tubes.size(); ++i)
    for (std::size_t j = i + 1; j < report.tubes.size(); ++j) {
      const auto &A = report.tubes[i].smoothed, &B = report.tubes[j].smoothed;
      for (std::size_t p = 1; p + 1 < A.size(); ++p)
        for (std::size_t q = 1; q + 2 < B.size(); ++q) {
          float d = distanceToSegment(position(A[p]), position(B[q]), position(B[q + 1]));
          // The larger half-axes are added whatever way the tubes are turned, so two tubes of 7 by
          // 6 must stay 14 apart.
          float clearance = std::max(A[p].a, A[p].b) + std::max(B[q].a, B[q].b);
          // Consecutive tubes meet at a gap and would always count as touching there. Exempt are
          // the last three meshed points of the first against the first two segments of the
          // second: with 20 points in A, p = 16 to 18 and q = 1 or 2.
          bool neighbours = j == i + 1 && p + 1 >= A.size() - 3 && q <= 2;
          if (!neighbours && d < clearance) {
            report.faults.push_back(report.tubes[i].name + " touches " + report.tubes[j].name + fmt(" (%.1f apart)", d));
            // Ends the loop over p as well, so a pair of tubes is reported once.
            p = A.size();
            break;
          }
        }
    }
  for (const PlacedObject& o : course.objects()) {
    if (o.kind == 'H') continue;
    for (const TubeMeasure& t : report.tubes) {
      const auto& s = t.smoothed;
      for (std::size_t p = 1; p + 2 < s.size(); ++p) {
        float d = distanceToSegment(o.p, position(s[p]), position(s[p + 1]));
        float tube = std::max(s[p].a, s[p].b);
        // The sun's surface must stay 6 units clear of the tube's larger half-axis: radius 10
        // beside a half-axis of 7 needs a distance of 23.
        if (o.kind == 'L' && d < o.r + tube + 6) {
          report.faults.push_back(fmt("sun at (%.0f %.0f %.0f)", o.p.x, o.p.y, o.p.z) + " is too close to " + t.name);
          break;
        }
        // An obstacle inside a tube must leave the ship a way past it.
        if (o.kind == 'O' && d < tube) {
          // The widest passage runs from the far wall to the obstacle's near side.
          float widest = std::max(s[p].a, s[p].b);
          float room = widest + d - o.r;
          // The ship's diameter plus 2 units to spare, 4.48 in all. A rock of radius 2 lying 5 off
          // the axis of a tube 10 wide leaves 10 + 5 - 2 = 13 and passes.
          if (room < 2 * SHIP_RADIUS + 2.0f) {
            report.faults.push_back(fmt("obstacle at (%.0f %.0f %.0f)", o.p.x, o.p.y, o.p.z) + " blocks " + t.name);
            break;
          }
        }
      }
    }
  }
  return report;
}
