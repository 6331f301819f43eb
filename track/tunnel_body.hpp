// One static triangle-mesh body of a tunnel, its wall or a gate, with the mesh and the
// shape it is built on; it joins the race's physics world when built.
#pragma once

#include <cstddef>

class btBvhTriangleMeshShape;
class btRigidBody;
class btTriangleMesh;

class TunnelBody {
 public:
  // Solid: the ship collides with it and slides along (no friction). Sensor: the ship
  // passes through, and the contact is still reported to the race step.
  enum class Kind { Solid, Sensor };

  TunnelBody() = default;
  TunnelBody(const TunnelBody&) = delete;
  TunnelBody& operator=(const TunnelBody&) = delete;
  ~TunnelBody() { release(); }

  // Builds the mesh from floatCount / 9 triangles of three (x, y, z) corners, already in
  // world space, the shape on it and a static body, and adds the body to the race's world
  // when there is one. A body built before is released first.
  void build(const float* corners, std::size_t floatCount, Kind kind);
  // Takes the body out of the race's world if that still exists (during the race
  // teardown it is gone already), then deletes body, motion state, shape and mesh.
  void release();

  // Null until built.
  btRigidBody* rigidBody() const { return body_; }
  btBvhTriangleMeshShape* shape() const { return shape_; }
  btTriangleMesh* mesh() const { return mesh_; }

 private:
  btTriangleMesh* mesh_ = nullptr;
  btBvhTriangleMeshShape* shape_ = nullptr;
  btRigidBody* body_ = nullptr;
};
