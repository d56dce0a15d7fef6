# The GUI layer: Dear ImGui 1.86 from Debian (its libimgui already holds the
# GLFW and OpenGL 3 back ends), GLFW, OpenGL, librsvg for the icons and GTK
# for the native file dialog.
pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
find_package(OpenGL REQUIRED)
find_library(IMGUI_LIB imgui REQUIRED)
find_path(IMGUI_INCLUDE imgui.h PATH_SUFFIXES imgui REQUIRED)

qmx_layer(gui qmx_workspace)
target_include_directories(qmx_gui SYSTEM PUBLIC ${IMGUI_INCLUDE})
target_link_libraries(qmx_gui PUBLIC ${IMGUI_LIB} PkgConfig::GLFW OpenGL::GL PkgConfig::RSVG PkgConfig::GTK)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
# Debian builds libimgui without the stb_truetype and stb_rect_pack code and
# takes it from libstb.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
target_link_libraries(qmx_gui PUBLIC PkgConfig::FREETYPE PkgConfig::STB ${CMAKE_DL_LIBS})

# The embedded files: the three fonts from the Debian packages and the
# window icon drawn for the program. Each becomes a byte array in a
# generated source of qmx_gui (declared in gui/theme/assets.h).
set(QMX_FONT_INTER "/usr/share/fonts/opentype/inter/Inter-Regular.otf" CACHE FILEPATH "Inter Regular")
set(QMX_FONT_INTER_SEMIBOLD "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf" CACHE FILEPATH "Inter SemiBold")
set(QMX_FONT_JBMONO "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf"
    CACHE FILEPATH "JetBrains Mono Regular")

function(qmx_embed symbol input)
  set(out ${CMAKE_BINARY_DIR}/generated/embed_${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${out} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
    COMMENT "Embedding ${input}"
    VERBATIM)
  target_sources(qmx_gui PRIVATE ${out})
endfunction()

qmx_embed(font_inter ${QMX_FONT_INTER})
qmx_embed(font_inter_semibold ${QMX_FONT_INTER_SEMIBOLD})
qmx_embed(font_jbmono ${QMX_FONT_JBMONO})
qmx_embed(window_icon_svg ${CMAKE_SOURCE_DIR}/assets/app-icon.svg)

# Every picture under assets/icons, each as its own byte array, and one
# generated table that finds them by id (the file name without ".svg").
file(GLOB QMX_ICON_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/icons/*.svg)
list(SORT QMX_ICON_FILES)
set(QMX_ICON_DECLS "")
set(QMX_ICON_ROWS "")
foreach(icon_file ${QMX_ICON_FILES})
  get_filename_component(icon_id ${icon_file} NAME_WE)
  string(MAKE_C_IDENTIFIER "icon_${icon_id}" icon_symbol)
  qmx_embed(${icon_symbol} ${icon_file})
  string(APPEND QMX_ICON_DECLS "extern const unsigned char ${icon_symbol}[];\nextern const std::size_t ${icon_symbol}_size;\n")
  string(APPEND QMX_ICON_ROWS "      {\"${icon_id}\", {reinterpret_cast<const char*>(${icon_symbol}), ${icon_symbol}_size}},\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/icon_files.cpp @ONLY CONTENT
"// Generated from the files under assets/icons; do not edit.
#include \"gui/theme/assets.h\"

namespace qmx::assets {
@QMX_ICON_DECLS@
std::span<const EmbeddedFile> icon_files() {
  static const EmbeddedFile files[] = {
@QMX_ICON_ROWS@  };
  return files;
}
}  // namespace qmx::assets
")
target_sources(qmx_gui PRIVATE ${CMAKE_BINARY_DIR}/generated/icon_files.cpp)
