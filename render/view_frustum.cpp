// View-frustum planes from the camera placement and the conservative box test used
// for culling; honours the cullingOff debug switch.
#include "render/view_frustum.hpp"

#include <cmath>

#include "foundation/debug_switches.hpp"

namespace {

struct Vec {
  float x, y, z;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec normalised(Vec a) {
  const float len = std::sqrt(dot(a, a));
  return len > 0.0f ? a * (1.0f / len) : a;
}

void setPlane(float plane[4], Vec normal, Vec point) {
  const Vec n = normalised(normal);
  plane[0] = n.x;
  plane[1] = n.y;
  plane[2] = n.z;
  plane[3] = -dot(n, point);
}

// A side plane passes through the eye; its normal is perpendicular to the edge
// direction and to the direction from the eye to the plane's point on the near
// rectangle, and is flipped if needed so that it faces the volume's centre.
void setSidePlane(float plane[4], Vec edge, Vec eye, Vec point, Vec inside) {
  Vec n = cross(edge, normalised(point - eye));
  if (dot(n, inside - point) < 0.0f) n = n * -1.0f;
  setPlane(plane, n, point);
}

Vec xyz(const Vector4& v) { return {v.x, v.y, v.z}; }

}  // namespace

void ViewFrustum::setShape(float fovDegrees, float aspectRatio, float nearPlane, float farPlane) {
  fov = fovDegrees;
  aspect = aspectRatio;
  nearDistance = nearPlane;
  farDistance = farPlane;
  const float t = static_cast<float>(std::tan(fovDegrees * DEG_TO_RAD * 0.5));
  nearHalfHeight = nearPlane * t;
  nearHalfWidth = nearHalfHeight * aspectRatio;
  farHalfHeight = farPlane * t;
  farHalfWidth = farHalfHeight * aspectRatio;
}

void ViewFrustum::update(const Matrix4& viewMatrix) {
  const Matrix4 camera = Matrix4::inverse(viewMatrix);
  const Vector4 eye4 = Matrix4::transform(camera, Vector4{0, 0, 0, 1});
  const Vec eye = xyz(eye4) * (1.0f / eye4.w);
  const Vec up = xyz(Matrix4::transform(camera, Vector4{0, 1, 0, 0}));
  const Vec viewDirection = xyz(Matrix4::transform(camera, Vector4{0, 0, -1, 0}));

  const Vec Z = normalised(viewDirection * -1.0f);
  Vec Y = normalised(up);
  const Vec X = normalised(cross(Y, Z));
  Y = cross(Z, X);

  const Vec nearCentre = eye - Z * nearDistance;
  const Vec farCentre = eye - Z * farDistance;
  const Vec inside = eye - Z * ((nearDistance + farDistance) * 0.5f);

  setPlane(planes[Near], Z * -1.0f, nearCentre);
  setPlane(planes[Far], Z, farCentre);
  setSidePlane(planes[Top], X, eye, nearCentre + Y * nearHalfHeight, inside);
  setSidePlane(planes[Bottom], X, eye, nearCentre - Y * nearHalfHeight, inside);
  setSidePlane(planes[Left], Y, eye, nearCentre - X * nearHalfWidth, inside);
  setSidePlane(planes[Right], Y, eye, nearCentre + X * nearHalfWidth, inside);
}

bool ViewFrustum::isBoxVisible(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) const {
  if (debugSwitches.cullingOff) return true;
  for (const float* p : planes) {
    // The corner farthest along the normal: if even it is outside, the whole box is.
    const float cx = p[0] >= 0.0f ? maxX : minX;
    const float cy = p[1] >= 0.0f ? maxY : minY;
    const float cz = p[2] >= 0.0f ? maxZ : minZ;
    if (p[0] * cx + p[1] * cy + p[2] * cz + p[3] < 0.0f) return false;
  }
  return true;
}
