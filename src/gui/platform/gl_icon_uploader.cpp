/*
 * Turns RGBA images into OpenGL textures and carries the texture's name inside a void pointer, so
 * both calls need that texture's context current.
 */
#include "gui/platform/gl_icon_uploader.h"

#include <GLFW/glfw3.h>

#include <cstdint>

#include "gui/platform/icon.h"

namespace qmx {

void* GlIconUploader::upload(const RgbaImage& image) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  if (tex == 0) return nullptr;
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows are packed four-byte pixels, so a 3-pixel row is 12 bytes and needs no padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(tex));
}

void GlIconUploader::release(void* texture) {
  const GLuint tex = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(texture));
  // A null handle becomes name 0, which glDeleteTextures ignores.
  glDeleteTextures(1, &tex);
}

}  // namespace qmx
