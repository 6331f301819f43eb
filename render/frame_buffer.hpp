// Off-screen frame buffers: a floating-point colour texture plus a depth render
// buffer (OsFrameBufferDRB) or a depth texture that can be drawn as a full-screen quad (OsFrameBufferDT).
#pragma once

#include <GL/glew.h>

#include <string>

#include "foundation/matrix4.hpp"

class OsFrameBuffer {
 public:
  OsFrameBuffer() = default;
  // Frees what release() would, where it has not run; needs the GL context if the buffer
  // was created.
  virtual ~OsFrameBuffer();
  OsFrameBuffer(const OsFrameBuffer&) = delete;
  OsFrameBuffer& operator=(const OsFrameBuffer&) = delete;

  // Size in pixels; set by the owner before create().
  int width = 0;
  int height = 0;
  GLuint frameBuffer = 0;
  GLuint colorTexture = 0;  // colour attachment 0, RGBA16F

  // Builds the colour texture with its mipmap levels, the frame-buffer object and its
  // attachments (every level cleared, so nothing reads undefined contents); reports an
  // incomplete buffer. Leaves frame buffer 0 bound.
  void create();
  // Colour texture, depth attachment, extra attachments, frame-buffer object, in this order.
  // The destructor does the same; a released buffer gives back nothing twice.
  void release();
  // The attachments and the frame-buffer object built anew at this size (contents black);
  // nothing happens at the size it has. The quad buffers stay.
  void resize(int newWidth, int newHeight);
  // Draws into colour attachment 0 with the viewport set to the buffer; pushes the viewport.
  void bind();
  // Pops the viewport and returns to the window (see bindScreen). Always paired with bind().
  void unbind();

  // Binds the colour texture on the active unit for a post-processing pass that draws a
  // full-screen quad into a viewport of the given size: post-processing filter, and mipmaps
  // regenerated when the pass can read them (see prepareSourceTexture).
  void bindColorForPass(int targetWidth, int targetHeight);
  // Anything may have been drawn into the buffer: its mipmaps are out of date.
  void markChanged();

  // The reference path: regenerate the mipmaps at every use, as if no pass could skip them.
  // Only for comparing pictures and timings; false in the game.
  static bool alwaysRegenerateMipmaps;

 protected:
  virtual void createExtra() {}
  virtual void releaseExtra() {}
  virtual void createDepth() = 0;
  virtual void releaseDepth() = 0;
  // GL objects that are not attachments (the quad buffers); released last.
  virtual void releaseBuffers() {}
  void releaseAttachments();

  bool colorMipmapsStale_ = true;
  bool depthMipmapsStale_ = true;
};

// Binds a frame-buffer texture on the active unit with the post-processing filter and
// regenerates its mipmaps unless that provably cannot change what the pass reads: when
// a full-screen pass into a viewport at least as large as the texture only magnifies
// (level 0), or when the levels are still current (`stale` false). The minification
// filter does not decide it: the copy program fetches reduced levels directly.
// Clears `stale` when it regenerates.
void prepareSourceTexture(GLuint texture, int sourceWidth, int sourceHeight, int targetWidth,
                          int targetHeight, bool& stale);
// The frame buffer that stands for the window (0, the back buffer, unless a race frame is
// drawn smaller than the window: see ScreenTarget). unbind() returns to it.
void setScreenFrameBuffer(GLuint frameBuffer);
// Binds the window's stand-in for drawing: the back buffer, or colour attachment 0 of the
// frame buffer set above.
void bindScreen();
// The size of the current viewport.
void currentViewportSize(int& width, int& height);

// The console text for a frame-buffer status; empty for a status without a text.
std::string frameBufferStatusText(GLenum status);
// The console line for an incomplete frame buffer, line end included.
std::string incompleteFrameBufferLine(GLenum status);
// Levels of a full mipmap chain for a picture of this size (1 x 1 included).
int mipmapLevelCount(int width, int height);
// Gives the texture bound to GL_TEXTURE_2D storage for every level below level 0,
// contents undefined, as a mipmap generation from an undefined picture would; it
// costs no drawing, where generating does.
void allocateMipmapLevels(GLenum internalFormat, int width, int height, GLenum format, GLenum type);
// True when a full-screen pass from a source of this size into a viewport of that size
// can read below level 0: only a target smaller than the source in some direction minifies.
bool passMinifies(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

class OsFrameBufferDRB : public OsFrameBuffer {
 public:
  ~OsFrameBufferDRB() override;
  GLuint depthRenderBuffer = 0;

 protected:
  void createDepth() override;
  void releaseDepth() override;
};

class OsFrameBufferDT : public OsFrameBuffer {
 public:
  ~OsFrameBufferDT() override;
  GLuint depthTexture = 0;
  GLuint copyProgram = 0;  // the FbCopy program
  Matrix4 ortho;           // -1..1 in x and y
  int vertexCount = 0;
  GLuint quadPositionBuffer = 0;
  GLuint quadTexCoordBuffer = 0;

  // Stores the size, creates the buffer and the full-screen quad.
  void init(int width, int height, GLuint copyProgram);
  // Draws this buffer's colour (when copyColor) and depth into target, or into whatever is
  // bound when target is null. The caller sets depth test, depth writes and blending.
  void copyTo(OsFrameBuffer* target, bool copyColor);

  // Binds the depth texture on the active unit for a pass into a viewport of the given size;
  // its mipmaps are never read, so they are left as they are (but on the reference path).
  void bindDepthForPass(int targetWidth, int targetHeight);

 protected:
  void createDepth() override;
  void releaseDepth() override;
  void releaseBuffers() override;

  // Points "vertex" and, when texCoordName is given, that attribute at the quad buffers,
  // each only when the program has it; disableQuad undoes it.
  void enableQuad(GLuint program, const char* texCoordName) const;
  void disableQuad(GLuint program, const char* texCoordName) const;
};

// The full-screen quad as two triangles: positions and texture coordinates, 2 floats per vertex.
extern const float FULL_SCREEN_QUAD_POSITIONS[12];
extern const float FULL_SCREEN_QUAD_TEX_COORDS[12];
