// Off-screen frame buffers: creation, release, binding with the viewport on the attribute
// stack, and the copy pass that draws one buffer into another as a full-screen quad.
#include "render/frame_buffer.hpp"

#include "foundation/console_log.hpp"
#include "render/texture_loader.hpp"

// Both triangles run counter-clockwise in these coordinates. The texture coordinates below follow
// the same vertex order, so (-1, -1) gets (0, 0) and (1, 1) gets (1, 1); change the two arrays
// together.
const float FULL_SCREEN_QUAD_POSITIONS[12] = {-1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, 1};
const float FULL_SCREEN_QUAD_TEX_COORDS[12] = {0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1};

bool OsFrameBuffer::alwaysRegenerateMipmaps = false;

std::string frameBufferStatusText(GLenum status) {
  switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
      return "Incomplete attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
      return "Missing attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
      return "Incomplete dimensions";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
      return "Incomplete formats";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
      return "Incomplete draw buffer";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
      return "Incomplete read buffer";
    case GL_FRAMEBUFFER_UNSUPPORTED:
      return "Framebufferobjects unsupported";
    default:
      return "";
  }
}

// A status without a text still gives a line, with nothing between the quotes.
std::string incompleteFrameBufferLine(GLenum status) {
  return "fehler beim erstell des frambuffers/textur: '" + frameBufferStatusText(status) + "'\n";
}

// Halves the longer side, rounding down, until it reaches 1: 128 gives 8 levels, and 100 gives 7
// (100, 50, 25, 12, 6, 3, 1). A size of 1 or less gives 1.
int mipmapLevelCount(int width, int height) {
  int levels = 1;
  for (int size = width > height ? width : height; size > 1; size /= 2) ++levels;
  return levels;
}

// Each side is halved on its own and held at 1, as GL demands of a complete chain: 8 x 2 is
// followed by 4 x 1, 2 x 1 and 1 x 1.
void allocateMipmapLevels(GLenum internalFormat, int width, int height, GLenum format, GLenum type) {
  const int levels = mipmapLevelCount(width, height);
  for (int level = 1; level < levels; ++level) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(internalFormat), width, height, 0, format, type, nullptr);
  }
}

// One smaller direction is enough: 128 x 128 into 256 x 64 minifies, into 128 x 128 it does not.
bool passMinifies(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  return targetWidth < sourceWidth || targetHeight < sourceHeight;
}

void currentViewportSize(int& width, int& height) {
  // GL_VIEWPORT delivers x, y, width and height, so the size is in entries 2 and 3.
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  width = viewport[2];
  height = viewport[3];
}

void prepareSourceTexture(GLuint texture, int sourceWidth, int sourceHeight, int targetWidth,
                          int targetHeight, bool& stale) {
  // The texture stays bound on return, on whichever unit the caller made active; copyTo clears its
  // two units itself.
  glBindTexture(GL_TEXTURE_2D, texture);
  TextureLoader::applyFilter(true);
  // The copy program fetches reduced levels itself, whatever minification filter the
  // switches left on the texture (mipmaps "Off" at creation gives one without mipmaps):
  // a pass that minifies needs current levels in every case.
  if (!OsFrameBuffer::alwaysRegenerateMipmaps &&
      (!stale || !passMinifies(sourceWidth, sourceHeight, targetWidth, targetHeight))) {
    // `stale` keeps its value here: after a pass that only magnifies, a later minifying pass must
    // still find it true and regenerate the levels.
    return;
  }
  glGenerateMipmap(GL_TEXTURE_2D);
  stale = false;
}

// Reads width and height and overwrites the GL names without freeing them, so a buffer that
// already exists has to go through releaseAttachments first, as resize does.
void OsFrameBuffer::create() {
  glGenTextures(1, &colorTexture);
  glBindTexture(GL_TEXTURE_2D, colorTexture);
  TextureLoader::applyFilter(false);
  // With mirrored wrapping, a fetch beyond an edge reads the picture reflected at that edge, not
  // colour from the opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_MIRRORED_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
  // The lower levels need storage before glClearTexImage below can write to them.
  allocateMipmapLevels(GL_RGBA16F, width, height, GL_RGBA, GL_FLOAT);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenFramebuffers(1, &frameBuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
  // createDepth attaches to the frame buffer bound above, so the bind has to come first. The
  // status check follows both hooks so that it judges the finished set of attachments.
  createDepth();
  createExtra();

  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // An incomplete buffer is only logged and keeps its names; the clears are skipped because GL
    // rejects clearing an incomplete frame buffer.
    logText(incompleteFrameBufferLine(status));
  } else {
    // GL leaves new storage undefined; a pass that reads a buffer before anything was drawn
    // into it (the adapted luminance of the first race frame) must find black, not noise.
    const GLfloat black[4] = {0, 0, 0, 0};
    const GLfloat farDepth = 1.0f;
    // The colour clear below addresses draw buffer 0, which this line points at the colour
    // texture.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glClearBufferfv(GL_COLOR, 0, black);
    glClearBufferfv(GL_DEPTH, 0, &farDepth);
    // The reduced levels of a black picture are black: cleared directly, not computed.
    for (int level = 1; level < mipmapLevelCount(width, height); ++level) {
      glClearTexImage(colorTexture, level, GL_RGBA, GL_FLOAT, black);
    }
  }
  // After the clears the reduced colour levels agree with level 0. The depth texture is created
  // with level 0 alone, so its chain stays marked out of date.
  colorMipmapsStale_ = false;
  depthMipmapsStale_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A base destructor cannot reach the subclasses' parts: each class frees its own names,
// the subclass's first. A name of 0 was never made or is already given back.
OsFrameBuffer::~OsFrameBuffer() {
  if (colorTexture != 0) glDeleteTextures(1, &colorTexture);
  if (frameBuffer != 0) glDeleteFramebuffers(1, &frameBuffer);
}

OsFrameBufferDRB::~OsFrameBufferDRB() {
  // By the time this destructor runs, overrides in a further derived class are out of reach; the
  // qualified call states that this class's own version is meant.
  if (depthRenderBuffer != 0) OsFrameBufferDRB::releaseDepth();
}

OsFrameBufferDT::~OsFrameBufferDT() {
  if (depthTexture != 0) OsFrameBufferDT::releaseDepth();
  // One check serves both buffers, since releaseBuffers deletes the pair and GL ignores a name of
  // 0.
  if (quadPositionBuffer != 0 || quadTexCoordBuffer != 0) OsFrameBufferDT::releaseBuffers();
}

// Setting each name to 0 after its deletion is what keeps the destructors from deleting it again.
void OsFrameBuffer::releaseAttachments() {
  glDeleteTextures(1, &colorTexture);
  colorTexture = 0;
  releaseDepth();
  releaseExtra();
  glDeleteFramebuffers(1, &frameBuffer);
  frameBuffer = 0;
}

void OsFrameBuffer::release() {
  releaseAttachments();
  releaseBuffers();
}

void OsFrameBuffer::resize(int newWidth, int newHeight) {
  if (newWidth == width && newHeight == height) return;
  // The old objects must go before create() runs, because it stores new names over the old ones.
  // The new size must be stored before it too, since create() takes the size from the members.
  releaseAttachments();
  width = newWidth;
  height = newHeight;
  colorMipmapsStale_ = true;
  depthMipmapsStale_ = true;
  create();
}

void OsFrameBuffer::bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  // The push has to precede glViewport, so that unbind() brings back the viewport the caller had.
  glPushAttrib(GL_VIEWPORT_BIT);
  glViewport(0, 0, width, height);
  // Marked at the bind because single draw calls are not tracked; a bind without drawing costs at
  // most a needless regeneration.
  markChanged();
}

// Only the viewport is restored to its earlier value. The binding goes to the screen, so code that
// was drawing into another buffer must bind that one again.
void OsFrameBuffer::unbind() {
  glPopAttrib();
  bindScreen();
}

namespace {
// Shared by all buffers, since each unbind() returns to it. Only the name is kept here, so set it
// back to 0 before that frame buffer is deleted.
GLuint screenFrameBuffer = 0;
}  // namespace

void setScreenFrameBuffer(GLuint frameBuffer) { screenFrameBuffer = frameBuffer; }

void bindScreen() {
  glBindFramebuffer(GL_FRAMEBUFFER, screenFrameBuffer);
  // GL_BACK exists only for the default frame buffer and colour attachments only for frame-buffer
  // objects; the wrong choice is a GL error.
  glDrawBuffer(screenFrameBuffer ? GL_COLOR_ATTACHMENT0 : GL_BACK);
}

void OsFrameBuffer::markChanged() {
  colorMipmapsStale_ = true;
  depthMipmapsStale_ = true;
}

void OsFrameBuffer::bindColorForPass(int targetWidth, int targetHeight) {
  prepareSourceTexture(colorTexture, width, height, targetWidth, targetHeight, colorMipmapsStale_);
}

// A render buffer serves depth testing but cannot be sampled as a texture, so this kind of buffer
// can be the target of copyTo but not its source.
void OsFrameBufferDRB::createDepth() {
  glGenRenderbuffers(1, &depthRenderBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRenderBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderBuffer);
}

void OsFrameBufferDRB::releaseDepth() {
  glDeleteRenderbuffers(1, &depthRenderBuffer);
  depthRenderBuffer = 0;
}

void OsFrameBufferDT::init(int width, int height, GLuint copyProgram) {
  // The parameters hide the members of the same name, hence `this->`. create() reads the members,
  // so they are set first.
  this->width = width;
  this->height = height;
  create();
  this->copyProgram = copyProgram;
  ortho = Matrix4::ortho(-1, 1, -1, 1);
  vertexCount = 6;

  // Made here and not in create(), so that resize() can rebuild the attachments without them. A
  // second init needs release() first, or these names are lost.
  glGenBuffers(1, &quadPositionBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, quadPositionBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(FULL_SCREEN_QUAD_POSITIONS), FULL_SCREEN_QUAD_POSITIONS,
               GL_STATIC_DRAW);
  glGenBuffers(1, &quadTexCoordBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, quadTexCoordBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(FULL_SCREEN_QUAD_TEX_COORDS), FULL_SCREEN_QUAD_TEX_COORDS,
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void OsFrameBufferDT::createDepth() {
  glGenTextures(1, &depthTexture);
  glBindTexture(GL_TEXTURE_2D, depthTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, width, height, 0, GL_DEPTH_COMPONENT,
               GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // GL's default minification filter expects mipmaps; with level 0 alone the texture would be
  // incomplete under it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
}

void OsFrameBufferDT::releaseDepth() {
  glDeleteTextures(1, &depthTexture);
  depthTexture = 0;
}

void OsFrameBufferDT::releaseBuffers() {
  glDeleteBuffers(1, &quadPositionBuffer);
  glDeleteBuffers(1, &quadTexCoordBuffer);
  quadPositionBuffer = 0;
  quadTexCoordBuffer = 0;
}

// Passing the texture's own size as the target size makes passMinifies false, so
// prepareSourceTexture returns before generating, even while the levels are stale.
void OsFrameBufferDT::bindDepthForPass(int /*targetWidth*/, int /*targetHeight*/) {
  // Every program reads the depth at level 0, whole texels, whatever the target's size (the
  // copy into the glow's 128 x 128 and into the 1 x 1 luminance too): the reduced levels are
  // never read, so they are regenerated only on the reference path.
  prepareSourceTexture(depthTexture, width, height, width, height, depthMipmapsStale_);
}

void OsFrameBufferDT::enableQuad(GLuint program, const char* texCoordName) const {
  // Client arrays and buffer pointers both live in the default vertex array.
  glBindVertexArray(0);
  GLint vertex = glGetAttribLocation(program, "vertex");
  if (vertex != -1) {
    glBindBuffer(GL_ARRAY_BUFFER, quadPositionBuffer);
    glVertexAttribPointer(vertex, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(vertex);
    // The attribute has already recorded its buffer, so unbinding does not disturb it. Left bound,
    // a later client-memory pointer would be taken as an offset into this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  if (texCoordName) {
    GLint texCoord = glGetAttribLocation(program, texCoordName);
    if (texCoord != -1) {
      glBindBuffer(GL_ARRAY_BUFFER, quadTexCoordBuffer);
      glVertexAttribPointer(texCoord, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
      glEnableVertexAttribArray(texCoord);
      glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
  }
}

// Enabled arrays belong to the vertex array, not to the program, so one left on would affect later
// draws. Pass the same program and name as to enableQuad.
void OsFrameBufferDT::disableQuad(GLuint program, const char* texCoordName) const {
  GLint vertex = glGetAttribLocation(program, "vertex");
  if (vertex != -1) glDisableVertexAttribArray(vertex);
  if (texCoordName) {
    GLint texCoord = glGetAttribLocation(program, texCoordName);
    if (texCoord != -1) glDisableVertexAttribArray(texCoord);
  }
}

// `target` must be a different buffer, since GL leaves reading a texture while drawing into it
// undefined.
void OsFrameBufferDT::copyTo(OsFrameBuffer* target, bool copyColor) {
  // Binding first sets the target's viewport, so the size read next is the target's; with a null
  // target it is the viewport the caller has set.
  if (target) target->bind();
  int targetWidth = 0;
  int targetHeight = 0;
  currentViewportSize(targetWidth, targetHeight);

  glUseProgram(copyProgram);
  glUniform1i(glGetUniformLocation(copyProgram, "merge2Tex"), 0);
  glUniformMatrix4fv(glGetUniformLocation(copyProgram, "ortho"), 1, GL_FALSE, ortho.data());
  glUniform1i(glGetUniformLocation(copyProgram, "copyColor"), copyColor ? 1 : 0);
  // Depth is requested in each copy, but GL stores it only while the depth test is enabled and the
  // depth mask is on.
  glUniform1i(glGetUniformLocation(copyProgram, "copyDepth"), 1);
  glUniform1i(glGetUniformLocation(copyProgram, "copyColorByAlpha"), 0);

  // The mipmaps let a copy into a smaller target (down to 1 x 1) read a reduced image.
  glActiveTexture(GL_TEXTURE0);
  bindColorForPass(targetWidth, targetHeight);
  glUniform1i(glGetUniformLocation(copyProgram, "colorTexture"), 0);
  glActiveTexture(GL_TEXTURE1);
  bindDepthForPass(targetWidth, targetHeight);
  glUniform1i(glGetUniformLocation(copyProgram, "depthTexture"), 1);

  enableQuad(copyProgram, "texCoord");
  glDrawArrays(GL_TRIANGLES, 0, vertexCount);
  disableQuad(copyProgram, "texCoord");

  // Unit 1 is still active here, so this clears the depth texture; unit 0 is cleared next and
  // stays active for the code that follows.
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  if (target) target->unbind();
}
