// Lays out a race course and writes it as a level file. Every tube begins and ends
// with a short segment, so that corner cutting trims little from its ends and the
// gaps measure what was laid out.
#include "course/course_builder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const float DEG = 3.14159265f / 180;
const float END_SEGMENT = 4;  // length of the first and last segment of a tube
const char* const POINT_LINE = "T: %.2f %.2f %.2f %.2f %.2f\n";

// The unit vector along `a`; up (0, 1, 0) for the zero vector.
Vector3 normalise(Vector3 a) {
  float l = length(a);
  return l > 0 ? a * (1 / l) : Vector3{0, 1, 0};
}

// Sine and cosine in plain double arithmetic, rounded to float: the C library's may
// differ in the last bit from one machine or version to the next, and a course file
// must not. Accurate to well under a float's last bit for the angles a course uses.
double sineNearZero(double r) {  // |r| <= pi / 4
  const double r2 = r * r;
  double term = r, sum = r;
  for (int k = 1; k <= 9; ++k) {
    term *= -r2 / ((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}

double cosineNearZero(double r) {  // |r| <= pi / 4
  const double r2 = r * r;
  double term = 1, sum = 1;
  for (int k = 1; k <= 9; ++k) {
    term *= -r2 / ((2 * k - 1) * (2 * k));
    sum += term;
  }
  return sum;
}

// sin(angle) when `cosine` is false, cos(angle) when it is true.
float sineOrCosine(float angle, bool cosine) {
  const double HALF_PI_HIGH = 1.5707963267341256, HALF_PI_LOW = 6.077100506506192e-11;
  const double quarters = static_cast<double>(angle) / (HALF_PI_HIGH + HALF_PI_LOW);
  const long turns = static_cast<long>(quarters < 0 ? quarters - 0.5 : quarters + 0.5);
  const double r = (static_cast<double>(angle) - turns * HALF_PI_HIGH) - turns * HALF_PI_LOW;
  // cos(x) = sin(x + pi/2): one more quarter turn.
  const long quadrant = ((turns + (cosine ? 1 : 0)) % 4 + 4) % 4;
  switch (quadrant) {
    case 0: return static_cast<float>(sineNearZero(r));
    case 1: return static_cast<float>(cosineNearZero(r));
    case 2: return static_cast<float>(-sineNearZero(r));
    default: return static_cast<float>(-cosineNearZero(r));
  }
}

float courseSine(float angle) { return sineOrCosine(angle, false); }
float courseCosine(float angle) { return sineOrCosine(angle, true); }

std::string pointLine(const CoursePoint& p) {
  char line[200];
  std::snprintf(line, sizeof line, POINT_LINE, p.p.x, p.p.y, p.p.z, p.a, p.b);
  return line;
}

Vector3 rotateAbout(Vector3 v, Vector3 axis, float angle) {
  // Rodrigues' rotation.
  float c = courseCosine(angle), s = courseSine(angle);
  return v * c + cross(axis, v) * s + axis * (dot(axis, v) * (1 - c));
}

}  // namespace

void CourseBuilder::emit(float a, float b) {
  a_ = a;
  b_ = b;
  tubes_.back().points.push_back({pos_, a, b});
}

void CourseBuilder::turn(float yaw, float pitch) {
  if (yaw != 0) fwd_ = normalise(rotateAbout(fwd_, up_, yaw));
  if (pitch != 0) {
    Vector3 side = normalise(cross(up_, fwd_));
    // Climbing turns the heading towards up: a rotation about -side.
    fwd_ = normalise(rotateAbout(fwd_, side * -1, pitch));
    up_ = normalise(rotateAbout(up_, side * -1, pitch));
  }
  up_ = normalise(up_ - fwd_ * dot(up_, fwd_));
}

void CourseBuilder::beginTube(const TubeHeader& header, float a, float b) {
  tubes_.push_back({header, {}});
  inTube_ = true;
  emit(a, b);
  pos_ = pos_ + fwd_ * END_SEGMENT;
  emit(a, b);
}

void CourseBuilder::straight(float length, float a, float b) { bend(length, 0, 0, a, b); }

void CourseBuilder::bend(float length, float yawDegrees, float pitchDegrees, float a, float b) {
  int n = std::max(1, static_cast<int>(std::ceil(length / step_)));
  float a0 = a_, b0 = b_;
  float yaw = yawDegrees * DEG / n, pitch = pitchDegrees * DEG / n;
  for (int k = 1; k <= n; ++k) {
    // Half the turn before the step and half after keeps the polygon symmetric.
    turn(yaw * 0.5f, pitch * 0.5f);
    pos_ = pos_ + fwd_ * (length / n);
    turn(yaw * 0.5f, pitch * 0.5f);
    float t = float(k) / n;
    emit(a0 + (a - a0) * t, b0 + (b - b0) * t);
  }
}

void CourseBuilder::corkscrew(float length, float turns, float radius, bool clockwise, float a, float b) {
  const Vector3 start = pos_, axis = fwd_, v = up_, u = normalise(cross(up_, fwd_));
  float helixLength = std::sqrt(length * length + (2 * 3.14159265f * radius * turns) * (2 * 3.14159265f * radius * turns));
  // Finer steps than elsewhere: corner cutting would otherwise shrink the coil into a tighter one.
  int n = std::max(4, static_cast<int>(std::ceil(helixLength / std::min(step_, 10.0f))));
  float a0 = a_, b0 = b_;
  float ease = std::min(0.5f / turns, 0.5f);  // radius grows over the first half turn, shrinks over the last
  for (int k = 1; k <= n; ++k) {
    float t = float(k) / n;
    float grow = std::min(1.0f, std::min(t / ease, (1 - t) / ease));
    grow = grow * grow * (3 - 2 * grow);
    float angle = (clockwise ? -1.0f : 1.0f) * 2 * 3.14159265f * turns * t;
    // Starts at the bottom of the circle, so the course first swings sideways.
    float cx = courseSine(angle), cy = 1 - courseCosine(angle);
    Vector3 next = start + axis * (length * t) + (u * cx + v * (-cy)) * (radius * grow);
    pos_ = next;
    emit(a0 + (a - a0) * t, b0 + (b - b0) * t);
  }
  fwd_ = axis;
  up_ = v;
}

void CourseBuilder::endTube() {
  pos_ = pos_ + fwd_ * END_SEGMENT;
  emit(a_, b_);
  inTube_ = false;
}

void CourseBuilder::gap(float length, float side, float up, float yawDegrees, float pitchDegrees) {
  Vector3 s = normalise(cross(up_, fwd_));
  pos_ = pos_ + fwd_ * length + s * side + up_ * up;
  turn(yawDegrees * DEG, pitchDegrees * DEG);
}

void CourseBuilder::roll(float degrees) { up_ = normalise(rotateAbout(up_, fwd_, degrees * DEG)); }

void CourseBuilder::healthBox(float forward) { objects_.push_back({'H', pos_ + fwd_ * forward, 0, ""}); }

void CourseBuilder::obstacle(const std::string& model, float r, float side, float up, float forward) {
  Vector3 s = normalise(cross(up_, fwd_));
  objects_.push_back({'O', pos_ + s * side + up_ * up + fwd_ * forward, r, model});
}

void CourseBuilder::sun(float r, float side, float up, float forward) {
  Vector3 s = normalise(cross(up_, fwd_));
  objects_.push_back({'L', pos_ + s * side + up_ * up + fwd_ * forward, r, ""});
}

void CourseBuilder::music(float gain, const std::string& file) {
  musicGain_ = gain;
  musicFile_ = file;
}

std::string CourseBuilder::levelText(const std::string& title, const std::string& notes) const {
  std::string out;
  char line[200];
  out += "/* " + title + "\n" + notes + "\n*/ end of notes\n";
  out += "# " + title + "\n";
  if (!musicFile_.empty()) {
    std::snprintf(line, sizeof line, "M: %.2f data\\audio\\%s\n", musicGain_, musicFile_.c_str());
    out += line;
  }
  for (const PlacedObject& o : objects_) {
    if (o.kind == 'L') {
      std::snprintf(line, sizeof line, "L: %.2f %.2f %.2f %.2f\n", o.p.x, o.p.y, o.p.z, o.r);
      out += line;
    }
  }
  for (const Tube& t : tubes_) {
    std::snprintf(line, sizeof line, "TUNNEL %d %s %.2f data\\%s %s\n", t.header.passes, t.header.colour.c_str(),
                  t.header.luminance, t.header.texture.c_str(), t.header.name.c_str());
    out += line;
    for (const CoursePoint& p : t.points) out += pointLine(p);
  }
  for (const PlacedObject& o : objects_) {
    if (o.kind == 'O') {
      std::snprintf(line, sizeof line, "O: %.2f %.2f %.2f %.2f data\\%s\n", o.p.x, o.p.y, o.p.z, o.r, o.model.c_str());
      out += line;
    } else if (o.kind == 'H') {
      std::snprintf(line, sizeof line, "H: %.2f %.2f %.2f\n", o.p.x, o.p.y, o.p.z);
      out += line;
    }
  }
  return out;
}

std::vector<RefPoint> CourseBuilder::pointsAsWritten(const Tube& tube) {
  std::vector<RefPoint> points;
  for (const CoursePoint& p : tube.points) {
    RefPoint r;
    std::sscanf(pointLine(p).c_str(), "T: %f %f %f %f %f", &r.x, &r.y, &r.z, &r.a, &r.b);
    points.push_back(r);
  }
  return points;
}
