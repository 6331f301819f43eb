// StreamTunnel's physics: the wall the ship scrapes along and the four gate sensors
// at the two ends, static triangle-mesh bodies in the race's world.
#include "track/stream_tunnel.hpp"

#include <btBulletDynamicsCommon.h>

#include "foundation/frame_context.hpp"
#include "track/tunnel_geometry.hpp"

namespace {

// Gates are two rectangles this far along the end's direction (world units).
constexpr float GATE_NEAR = 2.0f;
constexpr float GATE_FAR = 4.0f;

btTriangleMesh* meshOf(const float* corners, std::size_t floatCount) {
  auto* mesh = new btTriangleMesh(true, true);
  for (std::size_t t = 0; t + 9 <= floatCount; t += 9) {
    mesh->addTriangle(btVector3(corners[t], corners[t + 1], corners[t + 2]),
                      btVector3(corners[t + 3], corners[t + 4], corners[t + 5]),
                      btVector3(corners[t + 6], corners[t + 7], corners[t + 8]));
  }
  return mesh;
}

// A static body on the mesh; its vertices are already in world space, so the
// motion state is the identity.
void makeBody(btTriangleMesh* mesh, btBvhTriangleMeshShape*& shape, btRigidBody*& body) {
  shape = new btBvhTriangleMeshShape(mesh, true, true);
  auto* motion = new btDefaultMotionState(btTransform::getIdentity());
  body = new btRigidBody(0.0f, motion, shape, btVector3(0, 0, 0));
}

void makeGate(const std::array<float, 36>& triangles, btTriangleMesh*& mesh, btBvhTriangleMeshShape*& shape,
              btRigidBody*& body) {
  mesh = meshOf(triangles.data(), triangles.size());
  makeBody(mesh, shape, body);
  // The ship flies through; the contact is still reported to the race step.
  body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (frame.physicsWorld) frame.physicsWorld->addRigidBody(body);
}

void release(btBvhTriangleMeshShape*& shape, btRigidBody*& body, btTriangleMesh*& mesh) {
  if (body) {
    // During the race teardown the world is gone already and the body only deleted.
    if (frame.physicsWorld && body->isInWorld()) frame.physicsWorld->removeRigidBody(body);
    delete body->getMotionState();
    delete body;
    body = nullptr;
  }
  delete shape;
  shape = nullptr;
  delete mesh;
  mesh = nullptr;
}

}  // namespace

void StreamTunnel::createPhysics(const TunnelGeometry& geometry) {
  if (!geometry.wallTriangles.empty()) {
    wallMesh = meshOf(geometry.wallTriangles.data(), geometry.wallTriangles.size());
    makeBody(wallMesh, wallShape, wallBody);
    wallBody->setFriction(0.0f);
    if (frame.physicsWorld) frame.physicsWorld->addRigidBody(wallBody);
  }
  makeGate(gateTriangles(endPosition, endDirection, endHalfAxisX, endHalfAxisY, 0.0f, GATE_NEAR), endOuterGateMesh,
           endOuterGateShape, endOuterGateBody);
  makeGate(gateTriangles(endPosition, endDirection, endHalfAxisX, endHalfAxisY, -GATE_NEAR, -GATE_FAR),
           endInnerGateMesh, endInnerGateShape, endInnerGateBody);
  makeGate(gateTriangles(startPosition, startDirection, startHalfAxisX, startHalfAxisY, 0.0f, GATE_NEAR),
           startInnerGateMesh, startInnerGateShape, startInnerGateBody);
  makeGate(gateTriangles(startPosition, startDirection, startHalfAxisX, startHalfAxisY, -GATE_NEAR, -GATE_FAR),
           startOuterGateMesh, startOuterGateShape, startOuterGateBody);
}

void StreamTunnel::releasePhysics() {
  release(wallShape, wallBody, wallMesh);
  release(endOuterGateShape, endOuterGateBody, endOuterGateMesh);
  release(endInnerGateShape, endInnerGateBody, endInnerGateMesh);
  release(startInnerGateShape, startInnerGateBody, startInnerGateMesh);
  release(startOuterGateShape, startOuterGateBody, startOuterGateMesh);
}
