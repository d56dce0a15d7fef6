// Icon textures for the OpenGL 3 renderer of the main window.
#pragma once

#include "gui/theme/icons.h"

namespace qmx {

class GlIconUploader final : public IconUploader {
 public:
  void* upload(const RgbaImage& image) override;
  void release(void* texture) override;
};

}  // namespace qmx
