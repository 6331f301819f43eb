// The pilot: a racing line through the built tubes and gaps, a speed plan for it,
// and a per-frame steering rule that presses the ship's steering operations.
#include "pilot/autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "objects/raumschiff.hpp"
#include "objects/sun.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

namespace {

// The ship's collision sphere (0.75 scaled by its largest factor, 1.65205).
constexpr float SHIP_RADIUS = 1.24f;
// The wall is a 12-sided ring inside the ellipse: its flats lie at cos 15 degrees.
constexpr float WALL_FLAT = 0.96f;
// Room to spare beside an obstacle, and how far a gap lets the line stray.
constexpr float OBSTACLE_MARGIN = 1.2f;
constexpr float GAP_CLEARANCE = 12.0f;
// Ship physics used by the steering rule: forward thrust per mass while in a tube,
// and the decay rate of the linear damping 0.7 (v' = -ln(1/0.3) v).
constexpr float TUBE_THRUST = 17.5f;
constexpr float DAMPING_RATE = 1.204f;
// Steering rule gains: velocity error to acceleration, attitude error to turn.
constexpr float VELOCITY_GAIN = 2.5f;
constexpr float ATTITUDE_GAIN = 1.0f;
constexpr float RATE_GAIN = 0.35f;
constexpr float ROLL_GAIN = 0.5f;
constexpr float DEAD_BAND = 0.02f;

btVector3 toBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }

btVector3 unitOr(const btVector3& v, const btVector3& fallback) {
  const btScalar length = v.length();
  return length > 1e-5f ? v / length : fallback;
}

// The rotation vector that turns unit vector a onto unit vector b.
btVector3 rotationBetween(const btVector3& a, const btVector3& b, const btVector3& anyNormal) {
  const btVector3 axis = a.cross(b);
  const btScalar sine = axis.length();
  const btScalar angle = std::atan2(sine, a.dot(b));
  if (sine < 1e-6f) return a.dot(b) > 0 ? btVector3(0, 0, 0) : anyNormal * angle;
  return axis / sine * angle;
}

// A point of the cubic that leaves p0 along d0 and reaches p1 along d1.
btVector3 hermite(const btVector3& p0, const btVector3& d0, const btVector3& p1, const btVector3& d1, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return p0 * (2 * t3 - 3 * t2 + 1) + d0 * (t3 - 2 * t2 + t) + p1 * (-2 * t3 + 3 * t2) + d1 * (t3 - t2);
}

float tubeClearance(const RefPoint& r) { return std::max(0.3f, std::min(r.a, r.b) * WALL_FLAT - SHIP_RADIUS); }

}  // namespace

Autopilot::Autopilot(const Level& level, const Raumschiff& ship, const PilotPace& pace) : pace_(pace) {
  btTransform start;
  ship.rigidBody->getMotionState()->getWorldTransform(start);
  auto addObstacle = [this](const Model& m) {
    if (!m.rigidBody || !m.collisionShape) return;
    btTransform t;
    m.rigidBody->getMotionState()->getWorldTransform(t);
    btVector3 centre;
    btScalar radius;
    if (m.collisionShape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
      radius = static_cast<const btSphereShape*>(m.collisionShape)->getRadius();
    } else {
      m.collisionShape->getBoundingSphere(centre, radius);
    }
    obstacles_.push_back({t.getOrigin(), static_cast<float>(radius)});
  };
  for (const Model* m : level.obstacles) addObstacle(*m);
  for (const Sun* m : level.suns) addObstacle(*m);
  buildCourse(level, start.getOrigin());
  // Start with the attitude the ship has, carried along the course without twist.
  btVector3 up = start.getBasis() * btVector3(0, 1, 0);
  for (Station& s : stations_) {
    up = unitOr(up - s.tangent * up.dot(s.tangent), up);
    s.up = up;
  }
  avoidObstacles();
  cutBends();
  planSpeeds();
}

void Autopilot::buildCourse(const Level& level, const btVector3& shipStart) {
  struct Point {
    btVector3 p;
    float clearance;
    int tunnel;
  };
  std::vector<Point> points{{shipStart, GAP_CLEARANCE, -1}};
  const TunnelGeometry* previous = nullptr;  // of the last tube built
  for (std::size_t k = 0; k < level.tunnels.size(); ++k) {
    const StreamTunnel& t = *level.tunnels[k];
    tunnelNames_.push_back(t.name);
    // A tube that was not built has no wall and no gates: it is open space.
    if (!t.loaded || t.refPoints.size() < 3) continue;
    if (previous) {
      // Across the gap on a curve that leaves the last tube and enters this one straight.
      const btVector3 p0 = toBt(previous->endPosition), p1 = toBt(t.geometry.startPosition);
      const float chord = (p1 - p0).length();
      const int n = std::max(2, static_cast<int>(std::ceil(chord / 2.0f)));
      for (int j = 1; j < n; ++j) {
        points.push_back({hermite(p0, toBt(previous->endDirection) * chord, p1, toBt(t.geometry.startDirection) * chord,
                                  static_cast<float>(j) / n),
                          GAP_CLEARANCE, -1});
      }
    }
    // The meshed points of the course: the walk runs from point 1 to point n - 2.
    for (std::size_t i = 1; i + 1 < t.refPoints.size(); ++i) {
      const RefPoint& r = t.refPoints[i];
      points.push_back({btVector3(r.x, r.y, r.z), tubeClearance(r), static_cast<int>(k)});
    }
    previous = &t.geometry;
  }
  if (previous) {
    for (int d = 5; d <= 30; d += 5)
      points.push_back({toBt(previous->endPosition) + toBt(previous->endDirection) * d, GAP_CLEARANCE, -1});
  }

  // Resample every unit of length; a gap near a mouth is only as wide as the mouth allows.
  stations_.clear();
  float covered = 0.0f, next = 0.0f;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Point &a = points[i], &b = points[i + 1];
    const float length = (b.p - a.p).length();
    const int tunnel = a.tunnel == b.tunnel ? a.tunnel : -1;
    for (; next < covered + length; next += 1.0f) {
      const float f = (next - covered) / length;
      Station s{};
      s.centre = a.p.lerp(b.p, f);
      s.clearance = a.clearance + (b.clearance - a.clearance) * f;
      s.tunnel = tunnel;
      stations_.push_back(s);
    }
    covered += length;
  }
  stations_.push_back(Station{points.back().p, {}, {}, {}, points.back().clearance, 0, -1});

  const int n = static_cast<int>(stations_.size());
  for (int i = 0; i < n; ++i) {
    const btVector3 ahead = stations_[std::min(n - 1, i + 2)].centre, behind = stations_[std::max(0, i - 2)].centre;
    stations_[i].tangent = unitOr(ahead - behind, btVector3(0, 0, 1));
    stations_[i].line = stations_[i].centre;
  }
  // Mouths: the room in a gap grows by half a unit per unit away from a tube.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 1; i < n; ++i) {
      const int j = pass == 0 ? i : n - 1 - i;
      const int k = pass == 0 ? i - 1 : n - i;
      stations_[j].clearance = std::min(stations_[j].clearance, stations_[k].clearance + 0.5f);
    }
  }
}

void Autopilot::avoidObstacles() {
  const int n = static_cast<int>(stations_.size());
  struct Key {
    int at;
    int hold;  // stations on each side at the full offset
    int ramp;  // stations to move across to it
    btVector3 offset;
  };
  std::vector<Key> keys;
  for (const Obstacle& o : obstacles_) {
    int nearest = 0;
    float best = 1e30f;
    for (int i = 0; i < n; ++i) {
      const float d = (stations_[i].centre - o.centre).length2();
      if (d < best) best = d, nearest = i;
    }
    const Station& s = stations_[nearest];
    const float needed = o.radius + SHIP_RADIUS + OBSTACLE_MARGIN;
    btVector3 side = o.centre - s.centre;
    side -= s.tangent * side.dot(s.tangent);
    const float apart = side.length();
    if (apart >= needed) continue;
    const btVector3 across = unitOr(side, s.tangent.cross(s.up));
    // Pass on the far side from the obstacle when there is room, else across it.
    btVector3 offset = -across * (needed - apart);
    if (needed - apart > s.clearance && apart + needed <= s.clearance) offset = across * (apart + needed);
    if (offset.length() > s.clearance) offset = offset.normalized() * s.clearance;
    const int hold = static_cast<int>(std::ceil(needed)) + 2;
    keys.push_back({nearest, hold, 18 + static_cast<int>(2 * offset.length()), offset});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.at < b.at; });

  std::vector<btVector3> offsets(n, btVector3(0, 0, 0));
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const Key& key = keys[k];
    for (int i = std::max(0, key.at - key.hold); i <= std::min(n - 1, key.at + key.hold); ++i) offsets[i] = key.offset;
    const int holdEnd = key.at + key.hold;
    if (k + 1 < keys.size() && keys[k + 1].at - keys[k + 1].hold - holdEnd < key.ramp + keys[k + 1].ramp) {
      // Close neighbours: move straight from this offset to the next.
      const Key& next = keys[k + 1];
      const int to = next.at - next.hold;
      for (int i = holdEnd + 1; i < to && i < n; ++i) {
        const float f = static_cast<float>(i - holdEnd) / static_cast<float>(to - holdEnd);
        offsets[i] = key.offset.lerp(next.offset, f);
      }
      continue;
    }
    for (int r = 1; r <= key.ramp; ++r) {
      const float f = 1.0f - static_cast<float>(r) / static_cast<float>(key.ramp + 1);
      if (holdEnd + r < n) offsets[holdEnd + r] = key.offset * f;
    }
    const bool closeBefore = k > 0 && key.at - key.hold - (keys[k - 1].at + keys[k - 1].hold) <
                                          key.ramp + keys[k - 1].ramp;
    if (!closeBefore) {
      for (int r = 1; r <= key.ramp; ++r) {
        const float f = 1.0f - static_cast<float>(r) / static_cast<float>(key.ramp + 1);
        const int i = key.at - key.hold - r;
        if (i >= 0) offsets[i] = key.offset * f;
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    Station& s = stations_[i];
    btVector3 o = offsets[i] - s.tangent * offsets[i].dot(s.tangent);
    if (o.length() > s.clearance) o = o.normalized() * s.clearance;
    s.line = s.centre + o;
  }
}

void Autopilot::cutBends() {
  if (!(pace_.cutBends > 0.0f)) return;
  const int n = static_cast<int>(stations_.size());
  // A line moved aside for an obstacle stays where it is.
  std::vector<bool> fixed(n);
  for (int i = 0; i < n; ++i) fixed[i] = (stations_[i].line - stations_[i].centre).length2() > 1e-6f;
  // Pulled straight like a string between its neighbours, within its share of the room.
  std::vector<btVector3> line(n);
  for (int i = 0; i < n; ++i) line[i] = stations_[i].line;
  constexpr int SPAN = 4;
  for (int pass = 0; pass < 40; ++pass) {
    for (int i = SPAN; i + SPAN < n; ++i) {
      if (fixed[i]) continue;
      const Station& s = stations_[i];
      btVector3 aside = (line[i - SPAN] + line[i + SPAN]) * 0.5f - s.centre;
      aside -= s.tangent * aside.dot(s.tangent);
      const float room = s.clearance * pace_.cutBends;
      if (aside.length() > room) aside = aside.normalized() * room;
      line[i] = s.centre + aside;
    }
  }
  for (int i = 0; i < n; ++i) stations_[i].line = line[i];
}

void Autopilot::planSpeeds() {
  const int n = static_cast<int>(stations_.size());
  std::vector<btVector3> lineTangent(n);
  for (int i = 0; i < n; ++i) {
    lineTangent[i] = unitOr(stations_[std::min(n - 1, i + 2)].line - stations_[std::max(0, i - 2)].line,
                            stations_[i].tangent);
  }
  for (int i = 0; i < n; ++i) {
    const int a = std::max(0, i - 3), b = std::min(n - 1, i + 3);
    const float turn = std::acos(std::clamp(static_cast<float>(lineTangent[a].dot(lineTangent[b])), -1.0f, 1.0f));
    const float curvature = b > a ? turn / static_cast<float>(b - a) : 0.0f;
    float v = pace_.topSpeed;
    if (curvature > 1e-4f) v = std::min(v, std::sqrt(pace_.lateralAcceleration / curvature));
    v = std::min(v, 10.0f + pace_.roomSpeed * stations_[i].clearance);
    stations_[i].speed = std::max(6.0f, v);
  }
  for (int i = n - 2; i >= 0; --i) {
    const float reachable = std::sqrt(stations_[i + 1].speed * stations_[i + 1].speed + 2 * pace_.deceleration);
    stations_[i].speed = std::min(stations_[i].speed, reachable);
  }
}

std::size_t Autopilot::nearestStation(const btVector3& position) const {
  const std::size_t from = current_ > 10 ? current_ - 10 : 0;
  const std::size_t to = std::min(stations_.size(), current_ + 60);
  std::size_t nearest = current_;
  float best = 1e30f;
  for (std::size_t i = from; i < to; ++i) {
    const float d = (stations_[i].centre - position).length2();
    if (d < best) best = d, nearest = i;
  }
  return nearest;
}

btVector3 Autopilot::lineAt(float distance) const {
  const float last = static_cast<float>(stations_.size() - 1);
  if (distance >= last) {
    return stations_.back().line + stations_.back().tangent * (distance - last);
  }
  const std::size_t i = static_cast<std::size_t>(std::max(0.0f, distance));
  return stations_[i].line.lerp(stations_[i + 1].line, distance - static_cast<float>(i));
}

void Autopilot::steer(Raumschiff& ship) {
  btRigidBody& body = *ship.rigidBody;
  btTransform transform;
  body.getMotionState()->getWorldTransform(transform);
  const btMatrix3x3 basis = transform.getBasis();
  const btVector3 position = transform.getOrigin();
  const btVector3 velocity = body.getLinearVelocity();
  const float speed = velocity.length();

  current_ = nearestStation(position);
  reached_ = std::max(reached_, current_);
  const Station& here = stations_[current_];

  // Chase a point on the line ahead; look less far where the tube is tight.
  const float lookahead = std::clamp(0.5f * speed + 3.0f, 4.0f, std::min(14.0f, 4.0f + 3.0f * here.clearance));
  const btVector3 towards = unitOr(lineAt(static_cast<float>(current_) + lookahead) - position, here.tangent);
  const float wanted = stations_[std::min(stations_.size() - 1, current_ + 2)].speed;

  // Thrust only pushes along the nose: aim the nose where the velocity must change,
  // plus what holds the speed against the damping, never more than 50 degrees off.
  const btVector3 force = (towards * wanted - velocity) * VELOCITY_GAIN + velocity * DAMPING_RATE;
  float along = force.dot(towards);
  const btVector3 aside = force - towards * along;
  along = std::max(along, 0.85f * static_cast<float>(aside.length()));
  const btVector3 nose = unitOr(towards * along + aside, towards);

  const btVector3 noseNow = basis * btVector3(0, 0, -1);
  const btVector3 upNow = basis * btVector3(0, 1, 0);
  btVector3 error = rotationBetween(noseNow, nose, upNow);
  const btVector3 upWanted = unitOr(here.up - noseNow * here.up.dot(noseNow), upNow);
  const float roll = std::atan2(static_cast<float>(noseNow.dot(upNow.cross(upWanted))),
                                static_cast<float>(upNow.dot(upWanted)));
  error += noseNow * (roll * ROLL_GAIN);
  // In the ship's frame: +X turns the nose up, +Y turns it left, +Z rolls left.
  const btVector3 command =
      basis.transpose() * error * ATTITUDE_GAIN - basis.transpose() * body.getAngularVelocity() * RATE_GAIN;
  if (command.x() > DEAD_BAND) ship.pitchUp();
  if (command.x() < -DEAD_BAND) ship.pitchDown();
  if (command.y() > DEAD_BAND) ship.yawLeft();
  if (command.y() < -DEAD_BAND) ship.yawRight();
  if (command.z() > DEAD_BAND) ship.rollLeft();
  if (command.z() < -DEAD_BAND) ship.rollRight();

  const float aligned = static_cast<float>(noseNow.dot(nose));
  const float base = ship.engineOn ? TUBE_THRUST : 0.0f;
  if (aligned > 0.77f && static_cast<float>(force.dot(nose)) > base + 2.0f && speed < wanted + 1.0f) ship.accelerate();
  if (speed > wanted + 1.5f) ship.brake();
}

std::string Autopilot::describe(float distance) const {
  const std::size_t at = std::min(stations_.size() - 1, static_cast<std::size_t>(std::max(0.0f, distance)));
  const int tunnel = stations_[at].tunnel;
  char text[200];
  if (tunnel >= 0) {
    std::size_t first = at, last = at;
    while (first > 0 && stations_[first - 1].tunnel == tunnel) --first;
    while (last + 1 < stations_.size() && stations_[last + 1].tunnel == tunnel) ++last;
    std::snprintf(text, sizeof text, "in tube %d of %zu \"%s\", %zu of %zu units in", tunnel + 1,
                  tunnelNames_.size(), tunnelNames_[tunnel].c_str(), at - first, last - first);
    return text;
  }
  int before = -1;
  for (std::size_t i = at; i-- > 0;) {
    if (stations_[i].tunnel >= 0) {
      before = stations_[i].tunnel;
      break;
    }
  }
  if (before < 0) return "before the first tube";
  std::snprintf(text, sizeof text, "in the gap after tube %d \"%s\"", before + 1, tunnelNames_[before].c_str());
  return text;
}
