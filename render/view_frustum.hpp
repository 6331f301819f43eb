// The camera's viewing volume as six planes, rebuilt from the view matrix every race
// frame, so that the scene pass can skip boxes that lie wholly outside it.
#pragma once

#include "foundation/matrix4.hpp"

class ViewFrustum {
 public:
  enum PlaneIndex { Near = 0, Far, Top, Bottom, Left, Right, PlaneCount };

  // Field of view in degrees (vertical), aspect width / height, plane distances.
  void setShape(float fovDegrees, float aspectRatio, float nearPlane, float farPlane);
  // Rebuilds the planes for the camera whose view matrix is given.
  void update(const Matrix4& viewMatrix);
  // True when the axis-aligned box may be visible; always true while culling is off.
  bool isBoxVisible(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) const;

  // Each plane is (nx, ny, nz, d) with a unit normal pointing into the volume:
  // a point P lies on the inner side when n . P + d >= 0.
  float planes[PlaneCount][4] = {};
  float fov = 0.0f;
  float aspect = 0.0f;
  float nearDistance = 0.0f;
  float farDistance = 0.0f;
  float nearHalfWidth = 0.0f;
  float nearHalfHeight = 0.0f;
  float farHalfWidth = 0.0f;
  float farHalfHeight = 0.0f;
};
