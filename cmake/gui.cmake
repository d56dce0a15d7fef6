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
