// Glow filter: gathers the glow passes into a small buffer, blurs it along both axes at
// three resolutions and sums them into the glow image that the tone mapping adds.
#include "render/glow_filter.hpp"

#include "foundation/debug_switches.hpp"
#include "render/drawable_object.hpp"
#include "render/motion_blur.hpp"
#include "render/pass_timer.hpp"
#include "render/shader_library.hpp"

namespace {

// The bind comes first because glClear acts on the bound frame buffer, within its own attachments.
// The caller ends the pass with unbind().
void renderInto(OsFrameBuffer& target, bool clear) {
  target.bind();
  if (clear) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace

void GlowFilter::init() {
  program = ShaderLibrary::program(ShaderSlot::Glow)->program;
  GLuint copyProgram = ShaderLibrary::program(ShaderSlot::FbCopy)->program;
  result = new MotionBlur();
  result->init(128, 128, copyProgram);
  sourceA = new OsFrameBufferDT();
  sourceA->init(128, 128, copyProgram);
  sourceB = new OsFrameBufferDT();
  sourceB->init(128, 128, copyProgram);
  struct Size {
    OsFrameBufferDRB* buffer;
    int size;
  };
  // Each size has two buffers because a pass cannot read the texture it draws into; the blur
  // alternates between them.
  const Size sizes[6] = {{&blur128a, 128}, {&blur128b, 128}, {&blur64a, 64},
                         {&blur64b, 64},   {&blur32a, 32},   {&blur32b, 32}};
  for (const Size& s : sizes) {
    s.buffer->width = s.size;
    s.buffer->height = s.size;
    s.buffer->create();
  }
}

GlowFilter::~GlowFilter() { release(); }

// May run again, as it does when the destructor follows an explicit call: the pointers are then
// null and the blur buffers' names 0, so nothing is freed twice.
void GlowFilter::release() {
  if (result) result->release();
  if (sourceA) sourceA->release();
  if (sourceB) sourceB->release();
  for (OsFrameBufferDRB* blur : {&blur128a, &blur128b, &blur64a, &blur64b, &blur32a, &blur32b}) {
    // Never created (or already released): its names are 0, and there is nothing to give back.
    if (blur->frameBuffer != 0 || blur->colorTexture != 0) blur->release();
  }
  delete result;
  delete sourceA;
  delete sourceB;
  result = nullptr;
  sourceA = nullptr;
  sourceB = nullptr;
}

void GlowFilter::prepareShader() {
  // glUniform calls act on the program in use, so this comes first. The program, the arrays and
  // the stored locations then serve every blurPass until render() ends.
  glUseProgram(program);
  Matrix4 persp = Matrix4::ortho(-1, 1, -1, 1);
  Matrix4 model;
  glUniformMatrix4fv(glGetUniformLocation(program, "persp"), 1, GL_FALSE, persp.data());
  glUniformMatrix4fv(glGetUniformLocation(program, "model"), 1, GL_FALSE, model.data());
  textureLocation = glGetUniformLocation(program, "texture");
  directionLocation = glGetUniformLocation(program, "direction");
  ddSizeLocation = glGetUniformLocation(program, "ddSize");
  vertexLocation = glGetAttribLocation(program, "vertex");
  texCoordLocation = glGetAttribLocation(program, "texCoord");
  // The quad comes from client memory: no vertex array object, no array buffer.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  if (vertexLocation != -1) {
    glEnableVertexAttribArray(vertexLocation);
    glVertexAttribPointer(vertexLocation, 2, GL_FLOAT, GL_FALSE, 0, FULL_SCREEN_QUAD_POSITIONS);
  }
  if (texCoordLocation != -1) {
    glEnableVertexAttribArray(texCoordLocation);
    glVertexAttribPointer(texCoordLocation, 2, GL_FLOAT, GL_FALSE, 0, FULL_SCREEN_QUAD_TEX_COORDS);
  }
}

void GlowFilter::blurPass(int direction, GLuint sourceTexture, int size) {
  glActiveTexture(GL_TEXTURE0);
  // Bound directly and not through bindColorForPass, so the buffers' stale flags are neither
  // consulted nor cleared here.
  glBindTexture(GL_TEXTURE_2D, sourceTexture);
  // A downsampling pass reads the reduced image. A summing pass (size -1) enlarges its source
  // and reads level 0 only: regenerating its mipmaps could not change the picture.
  if (direction == 0 && (size > 0 || OsFrameBuffer::alwaysRegenerateMipmaps)) glGenerateMipmap(GL_TEXTURE_2D);
  glUniform1i(textureLocation, 0);
  glUniform1i(directionLocation, direction);
  // The reciprocal of the size: 128 gives 0.0078125, and a summing pass with size -1 gives -1. A
  // size of 0 must not be passed.
  glUniform1f(ddSizeLocation, 1.0f / static_cast<float>(size));
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GlowFilter::render(const Lights& lights, const std::vector<DrawableObject*>& tunnels) {
  PassTimer::mark("glow: tubes");
  renderInto(*sourceA, true);
  for (DrawableObject* tunnel : tunnels) tunnel->drawGlow(frame.view, frame.projection, lights);
  sourceA->unbind();

  renderInto(*sourceB, false);
  for (DrawableObject* object : glowObjects) object->drawGlow(frame.view, frame.projection, lights);
  sourceB->unbind();

  if (debugSwitches.transparencyOff) {
    sourceA->copyTo(sourceB, true);
  } else {
    // ONE, ONE adds the tunnels' glow to the colour sourceB already holds; the copy in the other
    // branch does not set up blending.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    sourceA->copyTo(sourceB, true);
    glDisable(GL_BLEND);
  }

  PassTimer::mark("glow: blur");
  prepareShader();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  // The passes in the table each draw once into a cleared target; the addition matters for the
  // final sum, where three images land in one buffer.
  glBlendFunc(GL_ONE, GL_ONE);

  struct Pass {
    OsFrameBuffer* target;
    GLuint source;
    int direction;
    int size;
  };
  // The order is essential. At 64, sourceB is reduced into blur64a, direction 1 takes that to
  // blur64b, and direction 2 writes back over blur64a. The reduction to 32 must therefore read
  // blur64a before that last step. The 128 chain needs no reduction, as sourceB already has that
  // size, and starts with direction 1.
  const Pass passes[8] = {
      {&blur64a, sourceB->colorTexture, 0, 64},  {&blur32a, blur64a.colorTexture, 0, 32},
      {&blur128b, sourceB->colorTexture, 1, 128}, {&blur64b, blur64a.colorTexture, 1, 64},
      {&blur32b, blur32a.colorTexture, 1, 32},   {&blur128a, blur128b.colorTexture, 2, 128},
      {&blur64a, blur64b.colorTexture, 2, 64},   {&blur32a, blur32b.colorTexture, 2, 32},
  };
  for (const Pass& pass : passes) {
    renderInto(*pass.target, true);
    blurPass(pass.direction, pass.source, pass.size);
    pass.target->unbind();
  }

  // Cleared once and then drawn into three times, so the 32, 64 and 128 images add up, the smaller
  // ones stretched to 128 x 128.
  renderInto(*result, true);
  for (OsFrameBuffer* sum : {static_cast<OsFrameBuffer*>(&blur32a), static_cast<OsFrameBuffer*>(&blur64a),
                             static_cast<OsFrameBuffer*>(&blur128a)}) {
    blurPass(0, sum->colorTexture, -1);
  }
  result->unbind();

  // These are fixed values, not the state found on entry: a caller that needs blending on or depth
  // writes off must set that again afterwards.
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // These arrays point at client memory in vertex array 0 and must not stay enabled for later
  // draws.
  if (vertexLocation != -1) glDisableVertexAttribArray(vertexLocation);
  if (texCoordLocation != -1) glDisableVertexAttribArray(texCoordLocation);
  glUseProgram(0);
}
