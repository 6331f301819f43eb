// Single-line text in screen pixels from a TrueType font through FreeType: each
// glyph is rasterised and uploaded once, then drawn as one textured quad per use.
#include "render/text_renderer.hpp"

#include FT_GLYPH_H

#include <cstring>
#include <vector>

#include "foundation/console_log.hpp"
#include "foundation/host_path.hpp"

namespace {

int powerOfTwoAtLeast(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

// Descenders hang below the line; every other glyph sits on it with its bitmap bottom.
float descenderDrop(unsigned char c, int h) {
  if (c == 'j' || c == 'p' || c == 'q') return h / 3.0f;
  if (c == 'y' || c == 'g') return h / 3.5f;
  return 0.0f;
}

}  // namespace

TextRenderer::~TextRenderer() { release(); }

void TextRenderer::releaseTextures() {
  for (Glyph& g : glyphs) {
    if (g.texture != 0) glDeleteTextures(1, &g.texture);
    g = Glyph();
  }
}

void TextRenderer::release() {
  releaseTextures();
  if (face) {
    FT_Done_Face(face);
    face = nullptr;
  }
  if (library) {
    FT_Done_FreeType(library);
    library = nullptr;
  }
}

void TextRenderer::init(GLuint textProgram, int pixelSize, const std::string& fontPath) {
  // The HUD's renderers are initialised again for every race: drop the earlier font.
  release();
  program = textProgram;
  size = pixelSize;
  if (FT_Init_FreeType(&library) != 0) {
    library = nullptr;
    logLine("Konnte TextRenderer nicht initialisieren");
    return;
  }
  if (FT_New_Face(library, hostPath(fontPath).c_str(), 0, &face) != 0) {
    face = nullptr;
    logLine("Konnte Face nicht laden");
    return;
  }
  FT_Set_Char_Size(face, 0, size * 64, 300, 300);
  FT_Set_Pixel_Sizes(face, 0, size);
  projection = Matrix4::ortho(0.0f, 1024.0f, 0.0f, 768.0f);
}

const TextRenderer::Glyph& TextRenderer::glyph(unsigned char byte) {
  Glyph& g = glyphs[byte];
  if (g.cached) return g;
  g.cached = true;

  // The byte is looked up as a signed code: bytes above 127 find the missing glyph.
  const FT_ULong code = static_cast<FT_ULong>(static_cast<long>(static_cast<signed char>(byte)));
  FT_Glyph outline = nullptr;
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT) != 0 ||
      FT_Get_Glyph(face->glyph, &outline) != 0) {
    return g;  // drawn as a glyph without pixels
  }
  FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1);
  const FT_Bitmap& bitmap = reinterpret_cast<FT_BitmapGlyph>(outline)->bitmap;
  g.w = static_cast<int>(bitmap.width);
  g.h = static_cast<int>(bitmap.rows);
  g.top = reinterpret_cast<FT_BitmapGlyph>(outline)->top;
  g.W = powerOfTwoAtLeast(g.w);
  g.H = powerOfTwoAtLeast(g.h);

  if (g.w > 0 && g.h > 0) {
    // Luminance and alpha both take the grey value; rows are read by the bitmap's
    // own pitch, which FreeType may pad beyond its width.
    std::vector<unsigned char> buffer(static_cast<size_t>(2 * g.W * g.H), 0);
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (int i = 0; i < g.h; ++i) {
      for (int j = 0; j < g.w; ++j) {
        const unsigned char grey = bitmap.buffer[i * pitch + j];
        buffer[2 * (i * g.W + j)] = grey;
        buffer[2 * (i * g.W + j) + 1] = grey;
      }
    }
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Rows of a one-texel-wide glyph are 2 bytes long: unpack them unpadded.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, g.W, g.H, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, buffer.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  FT_Done_Glyph(outline);
  return g;
}

int TextRenderer::drawText(const char* text, int x, int y, const float* color, bool extraSpacing,
                           GlyphPlacement placement) {
  if (!face || !text) return 0;

  glUseProgram(program);
  const GLint textureLocation = glGetUniformLocation(program, "texture_color");
  const GLint perspLocation = glGetUniformLocation(program, "persp");
  const GLint modelLocation = glGetUniformLocation(program, "model");
  const GLint colorLocation = glGetUniformLocation(program, "color");
  const GLint vertexLocation = glGetAttribLocation(program, "vertex");
  const GLint texCoordLocation = glGetAttribLocation(program, "texCoord");

  Matrix4 pen = Matrix4::translate(Matrix4(), Vector3{static_cast<float>(x), static_cast<float>(y), 0.0f});
  int advance = 0;
  // The quads come from client memory: they need the default vertex array and no array
  // buffer, whatever earlier drawing left bound.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char byte = static_cast<unsigned char>(*p);
    const Glyph& g = glyph(byte);

    // A glyph without pixels would draw an empty quad: only its advance counts.
    if (g.texture != 0) {
      const float fw = static_cast<float>(g.w);
      const float fh = static_cast<float>(g.h);
      const float u = fw / g.W;
      const float v = fh / g.H;
      // The bitmap's top row lands at the top of the quad.
      const float quad[12] = {0, 0, fw, 0, fw, fh, 0, 0, fw, fh, 0, fh};
      const float uv[12] = {0, v, u, v, u, 0, 0, v, u, 0, 0, 0};

      const float rise = placement == GlyphPlacement::Bearing ? static_cast<float>(g.top - g.h)
                                                                : -descenderDrop(byte, g.h);
      const Matrix4 offset = Matrix4::translate(Matrix4(), Vector3{0.0f, rise, 0.0f});
      const Matrix4 model = Matrix4::multiply(offset, pen);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, g.texture);
      glUniform1i(textureLocation, 0);
      glUniformMatrix4fv(perspLocation, 1, GL_FALSE, projection.data());
      glUniformMatrix4fv(modelLocation, 1, GL_FALSE, model.data());
      glUniform4fv(colorLocation, 1, color);

      glEnableVertexAttribArray(vertexLocation);
      glEnableVertexAttribArray(texCoordLocation);
      glVertexAttribPointer(vertexLocation, 2, GL_FLOAT, GL_FALSE, 0, quad);
      glVertexAttribPointer(texCoordLocation, 2, GL_FLOAT, GL_FALSE, 0, uv);
      glDrawArrays(GL_TRIANGLES, 0, 6);
      glDisableVertexAttribArray(vertexLocation);
      glDisableVertexAttribArray(texCoordLocation);
      glBindTexture(GL_TEXTURE_2D, 0);
    }

    int step = g.w + (extraSpacing ? 2 : 0);
    if (g.w == 0) step += size / 3 + 2;
    pen = Matrix4::translate(pen, Vector3{static_cast<float>(step), 0.0f, 0.0f});
    advance += step;
  }

  glUseProgram(0);
  return advance;
}
