// One glowing tube of the course: built from the level's reference points into a
// textured surface, a wire net, a collision wall and four gate sensors, and drawn.
#pragma once

#include <GL/glew.h>

#include <array>
#include <string>
#include <vector>

#include "foundation/matrix4.hpp"
#include "render/drawable_object.hpp"
#include "track/level.hpp"
#include "track/line_list.hpp"
#include "track/tunnel_body.hpp"
#include "track/tunnel_gate.hpp"
#include "track/tunnel_geometry.hpp"

class ViewFrustum;

class StreamTunnel : public DrawableObject {
 public:
  // Tunnels with fewer reference points are not built.
  static constexpr int MIN_REF_POINTS = MIN_TUNNEL_POINTS;
  // A course is not cut into more points than this; more would not fit in memory.
  static constexpr long long MAX_CUT_POINTS = 1 << 16;
  // Room around a chunk's box for the rounding where it meets the near and far planes.
  static constexpr float CULL_MARGIN = 1.0f;

  StreamTunnel() = default;
  StreamTunnel(const StreamTunnel&) = delete;
  StreamTunnel& operator=(const StreamTunnel&) = delete;
  // Releases the buffers, the debug lines and the bodies (needs the GL context).
  virtual ~StreamTunnel();

  // Builds (or rebuilds) the render arrays and buffers, the debug lines and the
  // physics bodies from refPoints. Needs the GL context and the race's physics world.
  void LoadBO();
  // One pass of corner cutting over refPoints.
  void subdivide();
  void releaseBuffers();
  // Deletes the wall and gate bodies with their shapes, motion states and meshes,
  // taking the bodies out of the race's world first if it still exists.
  void releasePhysics();
  // Net colour from six hexadecimal digits RRGGBB (upper or lower case), alpha 1;
  // a missing or non-hexadecimal digit pair reads as far as it is valid, else 0.
  void setColor(const std::string& colorText, float luminance);

  // Main pass: net, then the surface added on top (unless transparency is off).
  void draw(const Matrix4& camera, const Matrix4& projection, const Lights& lights) override;
  // Glow pass: the surface, then the net at its inner and outer radius.
  void drawGlow(const Matrix4& camera, const Matrix4& projection, const Lights& lights) override;
  // The common routine, with the camera and projection copies of the last draw.
  void draw(bool glowPass, bool depthMask);
  // The scene pass's depth pass for the motion blur, with these matrices: face culling
  // off, the tube added once more (unless transparency is off) while it writes its depth.
  // Leaves blending off and face culling on.
  void drawDepth(const Matrix4& cameraMatrix, const Matrix4& projectionMatrix);
  // Chooses the chunks the next draws cover: those whose box, grown by CULL_MARGIN, the
  // frustum may see. False when there is none (the tunnel needs no drawing at all).
  bool cull(const ViewFrustum& frustum);
  // Moves the light pulse and turns the texture; once per frame while visible.
  void update();
  // Loads textureFile (or the default tunnel texture) once in the tunnel's life.
  void loadTexture();

  std::string name;
  // Everything built from the course: the render arrays (the copies drawn from in the
  // client-array mode) and the start and end data that place the ship and the gates.
  TunnelGeometry geometry;

  // Physics: the wall the ship scrapes along and the gates at both ends, built from
  // the geometry; all empty until then.
  TunnelBody wall;
  TunnelGate endOuterGate;    // at the end and beyond it
  TunnelGate endInnerGate;    // inside the tube, before the end
  TunnelGate startInnerGate;  // at the start and inside the tube
  TunnelGate startOuterGate;  // before the start, outside the tube

  bool loaded = false;  // the render data exist
  GLuint program = 0;   // the stream shader, set by the race setup
  // The depth pass's program (same vertex shader, no shading), set by the race setup;
  // while 0 the depth pass runs the stream shader with its "depthMask" set.
  GLuint depthProgram = 0;
  Matrix4 camera;       // copies of the matrices of the last draw
  Matrix4 projection;
  float pulsePosition = 0.0f;
  float textureAngle = 0.0f;

  int refPointCount = -1;
  std::vector<RefPoint> refPoints;
  int subdivisionPasses = 0;
  std::array<float, 4> lineColor{0.0f, 0.0f, 0.0f, 0.0f};
  std::string textureFile;
  float lumFactor = 0.0f;

  GLuint netVerticesBuffer = 0;
  GLuint netInnerVerticesBuffer = 0;
  GLuint netOuterVerticesBuffer = 0;
  GLuint surfaceVerticesBuffer = 0;
  GLuint surfaceTexCoordsBuffer = 0;
  GLuint netColorsBuffer = 0;
  GLuint netLengthsBuffer = 0;
  GLuint surfaceLengthsBuffer = 0;
  int texture = -1;
  // One flag per chunk of the geometry: drawn or left out. Every chunk after loading.
  std::vector<bool> chunkDrawn;
  LineList lineList;  // debug lines of the course and its frames

 private:
  void upload();
  void createPhysics();
  void drawNet(GLuint drawing, bool glowPass);
  void drawSurface(GLuint drawing);
  // Calls draw(first, count) with the surface or the net vertices of each drawn chunk.
  template <class Draw>
  void forEachDrawnChunk(bool surface, Draw draw) const;
};
