// StreamTunnel: building the tunnel from its course (the geometry itself is computed
// without GL in tunnel_geometry), uploading it, animating and drawing it.
#include "track/stream_tunnel.hpp"

#include <cmath>
#include <utility>

#include "foundation/console_log.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/frame_context.hpp"
#include "render/texture_loader.hpp"
#include "render/view_frustum.hpp"
#include "track/tunnel_geometry.hpp"

namespace {

constexpr float PULSE_DISTANCE = 60.0f;
constexpr float PULSE_SPEED = 30.0f;                 // units per second
constexpr float TEXTURE_TURN = 0.34906587f;          // 20 degrees per second, in radians
constexpr float FULL_TURN = 6.2831854820251465f;     // 2 pi as a 32-bit float
const char* const DEFAULT_TEXTURE = "data/tunnel_2.png";
// Gates are two rectangles this far along their end's direction (world units).
constexpr float GATE_NEAR = 2.0f;
constexpr float GATE_FAR = 4.0f;

void reportUnbuildable(const std::string& name, const std::string& problem) {
  logLine("StreamTunnel::LoadBO(): error at loading ", name, " cannot build the course: ", problem);
}

GLuint uploadArray(const FloatArray& array) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(array.size() * sizeof(float)), array.data(), GL_STATIC_DRAW);
  return buffer;
}

void setUniform(GLuint program, const char* name, float value) {
  glUniform1f(glGetUniformLocation(program, name), value);
}

void setUniform(GLuint program, const char* name, int value) {
  glUniform1i(glGetUniformLocation(program, name), value);
}

// Points an attribute at a buffer object, or at the array copy in the client-array
// mode; returns its location, or -1 when the program has no such attribute.
GLint attribute(GLuint program, const char* name, GLuint buffer, const FloatArray& copy, int size) {
  const GLint location = glGetAttribLocation(program, name);
  if (location < 0) return -1;
  const GLuint index = static_cast<GLuint>(location);
  if (debugSwitches.drawArrays) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, 0, copy.data());
  } else {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, 0, nullptr);
  }
  glEnableVertexAttribArray(index);
  return location;
}

void disable(GLint location) {
  if (location >= 0) glDisableVertexAttribArray(static_cast<GLuint>(location));
}

}  // namespace

StreamTunnel::~StreamTunnel() {
  releaseBuffers();
  releasePhysics();
  // Each race loads its tunnels' textures anew; keeping them would grow every race.
  if (texture != -1) {
    const GLuint name = static_cast<GLuint>(texture);
    glDeleteTextures(1, &name);
  }
}

void StreamTunnel::setColor(const std::string& colorText, float luminance) {
  lineColor = tunnelLineColor(colorText);
  lumFactor = luminance;
}

void StreamTunnel::subdivide() {
  refPoints = cutCorners(refPoints);
  refPointCount = static_cast<int>(refPoints.size());
}

void StreamTunnel::LoadBO() {
  if (refPointCount < MIN_REF_POINTS) {
    logLine("StreamTunnel::LoadBO(): error at loading ", name, " require min ", MIN_REF_POINTS, " referenc points!");
    return;
  }
  if (pointsAfterCutting(static_cast<long long>(refPoints.size()), subdivisionPasses, MAX_CUT_POINTS) >
      MAX_CUT_POINTS) {
    reportUnbuildable(name, "too many subdivision passes");
    return;
  }
  releaseBuffers();
  releasePhysics();
  loadTexture();
  for (int pass = 0; pass < subdivisionPasses; ++pass) subdivide();

  TunnelGeometry built;
  std::string problem;
  LineSegments lines;
  if (!buildTunnelGeometry(refPoints, lineColor, built, &lines, problem)) {
    reportUnbuildable(name, problem);
    return;
  }
  lineList.positions.insert(lineList.positions.end(), lines.positions.begin(), lines.positions.end());
  lineList.colours.insert(lineList.colours.end(), lines.colours.begin(), lines.colours.end());
  lineList.valid = false;
  geometry = std::move(built);

  upload();
  createPhysics();
}

void StreamTunnel::upload() {
  netVerticesBuffer = uploadArray(geometry.netVertices);
  netInnerVerticesBuffer = uploadArray(geometry.netInnerVertices);
  netOuterVerticesBuffer = uploadArray(geometry.netOuterVertices);
  netColorsBuffer = uploadArray(geometry.netColors);
  netLengthsBuffer = uploadArray(geometry.netLengths);
  surfaceVerticesBuffer = uploadArray(geometry.surfaceVertices);
  surfaceLengthsBuffer = uploadArray(geometry.surfaceLengths);
  surfaceTexCoordsBuffer = uploadArray(geometry.surfaceTexCoords);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  chunkDrawn.assign(geometry.chunks.size(), true);
  loaded = true;
}

void StreamTunnel::releaseBuffers() {
  if (!loaded) return;
  const GLuint buffers[8] = {netVerticesBuffer,     netInnerVerticesBuffer, netOuterVerticesBuffer,
                             surfaceVerticesBuffer, surfaceTexCoordsBuffer, netColorsBuffer,
                             netLengthsBuffer,      surfaceLengthsBuffer};
  glDeleteBuffers(8, buffers);
  netVerticesBuffer = netInnerVerticesBuffer = netOuterVerticesBuffer = surfaceVerticesBuffer = 0;
  surfaceTexCoordsBuffer = netColorsBuffer = netLengthsBuffer = surfaceLengthsBuffer = 0;
  geometry.freeArrays();
  chunkDrawn.clear();
  loaded = false;
}

// The wall (where the course has one) and the four gates, in this order: each gate is
// two rectangles around its end's cross-section, shifted along that end's direction.
void StreamTunnel::createPhysics() {
  const TunnelGeometry& g = geometry;
  if (!g.wallTriangles.empty()) wall.build(g.wallTriangles.data(), g.wallTriangles.size(), TunnelBody::Kind::Solid);
  const struct {
    TunnelGate& gate;
    const Vector3 &position, &direction, &halfAxisX, &halfAxisY;
    float near, far;
  } gates[] = {
      {endOuterGate, g.endPosition, g.endDirection, g.endHalfAxisX, g.endHalfAxisY, 0.0f, GATE_NEAR},
      {endInnerGate, g.endPosition, g.endDirection, g.endHalfAxisX, g.endHalfAxisY, -GATE_NEAR, -GATE_FAR},
      {startInnerGate, g.startPosition, g.startDirection, g.startHalfAxisX, g.startHalfAxisY, 0.0f, GATE_NEAR},
      {startOuterGate, g.startPosition, g.startDirection, g.startHalfAxisX, g.startHalfAxisY, -GATE_NEAR, -GATE_FAR},
  };
  for (const auto& gate : gates) {
    const std::array<float, 36> triangles =
        gateTriangles(gate.position, gate.direction, gate.halfAxisX, gate.halfAxisY, gate.near, gate.far);
    gate.gate.build(triangles.data(), triangles.size(), TunnelBody::Kind::Sensor);
  }
}

void StreamTunnel::releasePhysics() {
  wall.release();
  endOuterGate.release();
  endInnerGate.release();
  startInnerGate.release();
  startOuterGate.release();
}

void StreamTunnel::loadTexture() {
  if (texture != -1) return;
  TextureLoader::load(textureFile.empty() ? DEFAULT_TEXTURE : textureFile, texture);
}

bool StreamTunnel::cull(const ViewFrustum& frustum) {
  bool any = false;
  for (std::size_t i = 0; i < geometry.chunks.size(); ++i) {
    const TunnelChunk& c = geometry.chunks[i];
    const float m = CULL_MARGIN;
    chunkDrawn[i] = frustum.isBoxVisible(c.min.x - m, c.min.y - m, c.min.z - m, c.max.x + m, c.max.y + m, c.max.z + m);
    any = any || chunkDrawn[i];
  }
  return any;
}

// One draw per chunk, not one over a run of them: measured on the software rasterizer,
// whose clipping path works over every vertex of a draw that needs it, short draws cost
// less, and only the chunks that cross a plane of the view take that path.
template <class Draw>
void StreamTunnel::forEachDrawnChunk(bool surface, Draw draw) const {
  for (std::size_t i = 0; i < geometry.chunks.size(); ++i) {
    if (!chunkDrawn[i]) continue;
    const TunnelChunk& c = geometry.chunks[i];
    if (surface) {
      draw(c.surfaceFirst, c.surfaceCount);
    } else {
      draw(c.netFirst, c.netCount);
    }
  }
}

void StreamTunnel::update() {
  if (pulsePosition < 0.0f) {
    pulsePosition = std::fmod(pulsePosition, PULSE_DISTANCE);
    if (pulsePosition < 0.0f) pulsePosition += PULSE_DISTANCE;
  }
  const float frameTime = static_cast<float>(frame.frameDelta);
  pulsePosition -= PULSE_SPEED * frameTime;
  if (textureAngle >= FULL_TURN) textureAngle = 0.0f;
  textureAngle += frameTime * TEXTURE_TURN;
}

void StreamTunnel::draw(const Matrix4& cameraMatrix, const Matrix4& projectionMatrix, const Lights&) {
  camera = cameraMatrix;
  projection = projectionMatrix;
  glDisable(GL_CULL_FACE);
  if (!debugSwitches.transparencyOff) glDepthMask(GL_FALSE);
  draw(false, false);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void StreamTunnel::drawGlow(const Matrix4& cameraMatrix, const Matrix4& projectionMatrix, const Lights&) {
  camera = cameraMatrix;
  projection = projectionMatrix;
  glDisable(GL_CULL_FACE);
  draw(true, false);
  glEnable(GL_CULL_FACE);
}

void StreamTunnel::drawDepth(const Matrix4& cameraMatrix, const Matrix4& projectionMatrix) {
  camera = cameraMatrix;
  projection = projectionMatrix;
  glDisable(GL_CULL_FACE);
  if (!debugSwitches.transparencyOff) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
  }
  draw(false, true);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

void StreamTunnel::draw(bool glowPass, bool depthMask) {
  if (!loaded) return;
  // The depth pass adds a colour of zero: with additive blending only the depth it
  // writes counts, so colour writes are switched off. Without blending (transparency off)
  // its zeros replace the colour, as they always did.
  const bool depthPass = depthMask && !glowPass;
  const bool depthOnly = depthPass && !debugSwitches.transparencyOff;
  if (depthOnly) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  const GLuint drawing = depthPass && depthProgram != 0 ? depthProgram : program;
  // Attribute settings must not land in a vertex array object another drawer left bound.
  glBindVertexArray(0);
  glUseProgram(drawing);
  glUniformMatrix4fv(glGetUniformLocation(drawing, "camera"), 1, GL_FALSE, camera.data());
  glUniformMatrix4fv(glGetUniformLocation(drawing, "persp"), 1, GL_FALSE, projection.data());
  setUniform(drawing, "pulsLigthPos", pulsePosition);
  setUniform(drawing, "pulsLightDistance", PULSE_DISTANCE);
  setUniform(drawing, "depthMask", depthMask ? 1 : 0);
  setUniform(drawing, "lumFactor", lumFactor);
  if (glowPass) {
    setUniform(drawing, "glowLumOffset", 0.6f);
    setUniform(drawing, "wireFrameNet", 0);
    drawSurface(drawing);
    setUniform(drawing, "wireFrameNet", 1);
    drawNet(drawing, true);
  } else if (depthOnly) {
    // Only the nearest depth of surface and net remains, whichever comes first; the
    // surface first lets the depth test reject most of the net's fragments early.
    setUniform(drawing, "glowLumOffset", 0.0f);
    setUniform(drawing, "wireFrameNet", 0);
    drawSurface(drawing);
    setUniform(drawing, "wireFrameNet", 1);
    drawNet(drawing, false);
  } else {
    setUniform(drawing, "glowLumOffset", 0.0f);
    setUniform(drawing, "wireFrameNet", 1);
    drawNet(drawing, false);
    if (!debugSwitches.transparencyOff) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE);
    }
    setUniform(drawing, "wireFrameNet", 0);
    drawSurface(drawing);
    glDisable(GL_BLEND);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  if (depthOnly) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void StreamTunnel::drawNet(GLuint drawing, bool glowPass) {
  const GLint color = attribute(drawing, "lineColor", netColorsBuffer, geometry.netColors, 4);
  const GLint length = attribute(drawing, "tunnelLength", netLengthsBuffer, geometry.netLengths, 1);
  auto drawLines = [&](GLuint buffer, const FloatArray& copy) {
    const GLint vertex = attribute(drawing, "vertex", buffer, copy, 4);
    forEachDrawnChunk(false, [](int first, int count) { glDrawArrays(GL_LINES, first, count); });
    disable(vertex);
  };
  // The glow sees the net just inside and just outside the surface, never on it.
  if (glowPass) {
    drawLines(netInnerVerticesBuffer, geometry.netInnerVertices);
    drawLines(netOuterVerticesBuffer, geometry.netOuterVertices);
  } else {
    drawLines(netVerticesBuffer, geometry.netVertices);
  }
  disable(color);
  disable(length);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void StreamTunnel::drawSurface(GLuint drawing) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture == -1 ? 0 : static_cast<GLuint>(texture));
  TextureLoader::applyFilter(false);
  setUniform(drawing, "texture_color", 0);
  setUniform(drawing, "startRad", textureAngle);
  const GLint vertex = attribute(drawing, "vertex", surfaceVerticesBuffer, geometry.surfaceVertices, 4);
  const GLint length = attribute(drawing, "tunnelLength", surfaceLengthsBuffer, geometry.surfaceLengths, 1);
  const GLint texCoord = attribute(drawing, "texCoord", surfaceTexCoordsBuffer, geometry.surfaceTexCoords, 2);
  forEachDrawnChunk(true, [](int first, int count) { glDrawArrays(GL_TRIANGLES, first, count); });
  disable(vertex);
  disable(length);
  disable(texCoord);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}
