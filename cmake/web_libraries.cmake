# The browser build's third-party libraries: tools/web-libs.sh builds them from Debian's sources
# into QUORVANE_WEB_PREFIX; they are given the targets the Linux build gets from pkg-config and
# CMake's finders, so that platform/ links them the same way. GL comes from emscripten itself
# (its WebGL 2 library) behind the OpenGL ES header shim of platform/d3d8_gl/web/include, and
# there is no fontconfig: platform/gdi/web matches faces itself.
set(QUORVANE_WEB_PREFIX "" CACHE PATH "Where tools/web-libs.sh installed the browser's libraries")
if(NOT EXISTS ${QUORVANE_WEB_PREFIX}/lib/libSDL2.a)
    message(FATAL_ERROR "QUORVANE_WEB_PREFIX must name tools/web-libs.sh's prefix")
endif()

function(qv_web_library target)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set(libs)
    foreach(lib ${ARGN})
        list(APPEND libs ${QUORVANE_WEB_PREFIX}/lib/${lib})
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
    target_include_directories(${target} INTERFACE ${QUORVANE_WEB_PREFIX}/include)
endfunction()

qv_web_library(PkgConfig::SDL2 libSDL2.a)
target_include_directories(PkgConfig::SDL2 INTERFACE ${QUORVANE_WEB_PREFIX}/include/SDL2)
qv_web_library(PkgConfig::FREETYPE libfreetype.a libz.a)
target_include_directories(PkgConfig::FREETYPE INTERFACE ${QUORVANE_WEB_PREFIX}/include/freetype2)
qv_web_library(PkgConfig::FONTCONFIG)
qv_web_library(ZLIB::ZLIB libz.a)
qv_web_library(PNG::PNG libpng16.a libz.a)
qv_web_library(JPEG::JPEG libjpeg.a)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::EPOXY INTERFACE
    ${CMAKE_CURRENT_LIST_DIR}/../platform/d3d8_gl/web/include)

# WebGL 2 is OpenGL ES 3.0: the device takes that profile and no other.
add_compile_definitions(QUORVANE_GLES_ONLY=1)
