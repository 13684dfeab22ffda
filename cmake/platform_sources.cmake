# How both builds of the platform find their sources.
#
# A folder of platform/ is either a stand-in (win32/, d3d8/, d3dx/, ...) or a host seam (path/,
# file/, clock/: one header the system's code may include, with a body per host). Either way its
# own *.cpp serve every host that builds it, and the subfolder named for the host holds what
# only that host compiles:
#
#   platform/<folder>/*.cpp            every host
#   platform/<folder>/linux/*.cpp      Linux (POSIX, SDL2, OpenGL)
#   platform/<folder>/windows/*.cpp    Windows (the real Win32, through mingw-w64)
#   platform/<folder>/web/*.cpp        the browser
#
# The browser is POSIX as far as emscripten's C library goes: it also takes each linux/ file
# that web/ does not replace with one of the same name (files, paths, the clocks, the PNG and
# JPEG decoders are the same code; the X11 and GLX pieces, the threads and fontconfig are not).
#
# A build names the folders it takes; it never lists a file.

# The host this build is for: linux, windows or web.
if(WIN32)
    set(QV_HOST windows)
elseif(EMSCRIPTEN)
    set(QV_HOST web)
else()
    set(QV_HOST linux)
endif()

set(QV_PLATFORM_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../platform)
get_filename_component(QV_PLATFORM_SOURCE_DIR ${QV_PLATFORM_SOURCE_DIR} ABSOLUTE)

# The host seams, each a folder whose header the system's code sees by its name alone.
set(QV_PLATFORM_SEAMS path file clock)

# Sets `out` to the sources of `folder` for this build's host.
function(qv_platform_sources out folder)
    set(dir ${QV_PLATFORM_SOURCE_DIR}/${folder})
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c ${dir}/${QV_HOST}/*.cpp
        ${dir}/${QV_HOST}/*.c)
    if(QV_HOST STREQUAL "web")
        file(GLOB posix CONFIGURE_DEPENDS ${dir}/linux/*.cpp ${dir}/linux/*.c)
        foreach(src ${posix})
            get_filename_component(name ${src} NAME)
            if(NOT EXISTS ${dir}/web/${name})
                list(APPEND srcs ${src})
            endif()
        endforeach()
    endif()
    set(${out} ${srcs} PARENT_SCOPE)
endfunction()
