# The program as the page loads it: quorvane.js and quorvane.wasm, and quorvane.data, the virtual
# file system's contents, laid out as the Linux run folder has them (system/, data/, log/) with
# the faces the page's text needs in fonts/. tools/build-web.sh writes index.html beside them.
set(QUORVANE_WEB_DATA "" CACHE PATH "The demo's data folder, as assetgen fills it on Linux")
if(NOT EXISTS ${QUORVANE_WEB_DATA})
    message(FATAL_ERROR "QUORVANE_WEB_DATA must name a data folder assetgen filled")
endif()
set(qv_fonts /usr/share/fonts/truetype/liberation2)
set(qv_preload system data log fonts)
set(qv_preload_options)
file(MAKE_DIRECTORY ${QUORVANE_RUN_DIR}/log)
list(APPEND qv_preload_options "SHELL:--preload-file ${QUORVANE_RUN_DIR}/system@/system"
    "SHELL:--preload-file ${QUORVANE_WEB_DATA}@/data"
    "SHELL:--preload-file ${QUORVANE_RUN_DIR}/log@/log")
foreach(face Regular Bold Italic BoldItalic)
    list(APPEND qv_preload_options
        "SHELL:--preload-file ${qv_fonts}/LiberationSans-${face}.ttf@/fonts/LiberationSans-${face}.ttf")
endforeach()
target_link_options(quorvane PRIVATE
    # The program's blocking loop runs as it is: every wait yields to the page.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
    "SHELL:-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString"
    ${qv_preload_options})
set_target_properties(quorvane PROPERTIES SUFFIX ".js")
