# The browser build's own targets, after the shared layers (engine to game) are defined:
#   glassfall_gl       the shared GLES 3 renderer, its text and the OpenAL device (WebGL 2 here)
#   glassfall_web      the browser backend (src/web)
#   glassfall_page     the page's program: dist/glassfall.{js,wasm,data}
#   glassfall_dist     dist/ as served: the page's files from web/ beside it, compressed copies
#   glassfall_node     the headless runner under node, for tests that compare traces
set(GLASSFALL_DIST ${CMAKE_BINARY_DIR}/dist)

# Speed where a frame's time goes, size everywhere else: these layers are compiled at -O2 with
# glm's small vector operators forced inline (left as calls at -Oz they cost a quarter of the
# frame), the rest stays at -Oz. emcc turns the build-wide -Oz into -fno-inline-functions as well,
# which a later -O2 leaves in place: every function not declared inline (the standard containers'
# out-of-class members: push_back, front, the iterators) would stay a call, so it is undone here.
set(GLASSFALL_WEB_FAST_LAYERS glassfall_engine glassfall_pathfinding glassfall_game glassfall_kiln glassfall_solver
    CACHE STRING "Layers of the web build compiled for speed (-O2) rather than size")
# Only the files a frame spends most of its time in (the sequences, the trigonometry, particles,
# transforms): the same across the whole engine makes the wasm 29 KB (gzipped) larger, these 9 KB.
set(GLASSFALL_WEB_INLINE_SOURCES
    engine/SequenceScheduler.cpp engine/Sequence.cpp engine/Trig.cpp engine/MathUtil.cpp
    engine/render/ParticleSystem.cpp engine/Transform.cpp engine/Random.cpp
    CACHE STRING "Sources (below src/) of the fast layers with emcc's -fno-inline-functions undone")
foreach(source ${GLASSFALL_WEB_INLINE_SOURCES})
    set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/${source} APPEND PROPERTY COMPILE_OPTIONS -finline-functions)
endforeach()
foreach(layer ${GLASSFALL_WEB_FAST_LAYERS})
    target_compile_options(${layer} PRIVATE -O2)
    target_compile_definitions(${layer} PRIVATE GLM_FORCE_INLINE)
endforeach()

file(GLOB_RECURSE gl_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/src/desktop/gl/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/desktop/text/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/desktop/openal/*.cpp)
add_library(glassfall_gl STATIC ${gl_sources})
target_include_directories(glassfall_gl PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(glassfall_gl PUBLIC glassfall_engine)
glassfall_warnings(glassfall_gl)

file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/web/*.cpp)
list(FILTER web_sources EXCLUDE REGEX ".*/(WebMain|WebProvenBoards)\\.cpp$")
add_library(glassfall_web STATIC ${web_sources})
target_include_directories(glassfall_web PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(glassfall_web PUBLIC glassfall_gl glassfall_engine)
glassfall_warnings(glassfall_web)

# The glyph atlas is baked as for the desktop, by the same tool, here run under node.
set(GLASSFALL_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of the DejaVu fonts")
set(GLASSFALL_FONTS ${GLASSFALL_FONT_DIR}/DejaVuSans.ttf ${GLASSFALL_FONT_DIR}/DejaVuSans-Bold.ttf)
set(GLASSFALL_GLYPH_ATLAS ${GLASSFALL_ASSETS_OUT}/Fonts/GlyphAtlas.bin)
file(GLOB glyphbake_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/glyphbake/*.cpp)
add_executable(glassfall_glyphbake ${glyphbake_sources})
target_link_libraries(glassfall_glyphbake PRIVATE glassfall_engine)
glassfall_warnings(glassfall_glyphbake)
glassfall_node_program(glassfall_glyphbake)
foreach(font ${GLASSFALL_FONTS})
    if(NOT EXISTS ${font})
        message(FATAL_ERROR "${font} is missing (Debian: fonts-dejavu-core): the page draws no text without it")
    endif()
endforeach()
add_custom_command(
    OUTPUT ${GLASSFALL_GLYPH_ATLAS}
    COMMAND glassfall_glyphbake ${GLASSFALL_FONT_DIR} ${GLASSFALL_GLYPH_ATLAS}
    DEPENDS glassfall_glyphbake ${GLASSFALL_FONTS}
    COMMENT "Baking the glyph atlas")
add_custom_target(glassfall_fonts ALL DEPENDS ${GLASSFALL_GLYPH_ATLAS})
add_dependencies(glassfall_assets glassfall_fonts)

# The hint plans and the board catalogue, found as the native build finds them, by the node
# runner's solve command at build time (or copied from a native build's files).
glassfall_solved_assets(glassfall_node " (under node)")

# The page. The assets travel in one preloaded package mounted at /assets; saves live in an
# IndexedDB-backed folder mounted at /data by the page's start-up script.
set(page_shell ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html)
file(GLOB page_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/js/*.js)
# The runners' shared code (options, scripts, the run loop, autoplay and replays), for the page and
# the node runner alike; this build has no window.
file(GLOB_RECURSE runner_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/main/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/web/node/*.cpp)
list(FILTER runner_sources EXCLUDE REGEX ".*/(main|DesktopRunner|DesktopHandOff|ChildProcessProvenBoards)\\.cpp$")
add_library(glassfall_web_runner STATIC ${runner_sources})
target_include_directories(glassfall_web_runner PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(glassfall_web_runner PUBLIC glassfall_solver glassfall_game CLI11::CLI11)
glassfall_warnings(glassfall_web_runner)

add_executable(glassfall_page ${CMAKE_CURRENT_SOURCE_DIR}/src/web/WebMain.cpp
    # The daily board's worker side runs the solver: it goes with the page, not the backend.
    ${CMAKE_CURRENT_SOURCE_DIR}/src/web/WebProvenBoards.cpp
    # The page synthesizes the game's sounds and music at start instead of fetching them.
    ${CMAKE_CURRENT_SOURCE_DIR}/tools/synth/GameSounds.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tools/synth/GameSoundsSynth.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tools/synth/GunShotSynth.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tools/synth/MusicSynth.cpp)
target_include_directories(glassfall_page PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tools/synth)
target_link_libraries(glassfall_page PRIVATE glassfall_web glassfall_web_runner)
add_dependencies(glassfall_page glassfall_assets glassfall_hint_plans glassfall_board_catalogue)
glassfall_warnings(glassfall_page)
set_target_properties(glassfall_page PROPERTIES OUTPUT_NAME glassfall SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${GLASSFALL_DIST}
    # The assets are packed at link time: a changed one makes the package again.
    LINK_DEPENDS "${page_scripts};${CMAKE_CURRENT_SOURCE_DIR}/web/closure-externs.js;${CMAKE_BINARY_DIR}/assets.stamp;${GLASSFALL_GLYPH_ATLAS};${GLASSFALL_HINT_PLANS};${GLASSFALL_BOARD_CATALOGUE}")
set(page_link_options
    -sENVIRONMENT=web,worker -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=0 -sMODULARIZE=0 -sINITIAL_MEMORY=33554432 -lidbfs.js -lopenal
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_glassfall_tile_screen_point,_glassfall_tile_shot_refusal,_glassfall_button_screen_point,_glassfall_data_written,_glassfall_page_hidden,_glassfall_prove_daily"
    # emscripten's small allocator: the game allocates little after start, and it is lighter.
    -sMALLOC=emmalloc
    "--preload-file=${GLASSFALL_ASSETS_OUT}@/assets" "--exclude-file=*README.md" "--exclude-file=*.wav")
foreach(script ${page_scripts})
    list(APPEND page_link_options "--pre-js=${script}")
endforeach()
# The loader minified as a whole (names and all, about a third of its bytes gzipped) when a
# closure compiler is at hand; ./run web-build installs one into the build folder. The names the
# page shares with code the minifier does not see are kept (web/closure-externs.js).
set(GLASSFALL_CLOSURE_COMPILER "" CACHE FILEPATH
    "The closure compiler that minifies the page's loader (none: whitespace only)")
set(page_externs ${CMAKE_CURRENT_SOURCE_DIR}/web/closure-externs.js)
if(GLASSFALL_CLOSURE_COMPILER)
    list(APPEND page_link_options --closure 1 "--closure-args=--externs=${page_externs}")
    # emcc finds the compiler through its setting in the environment.
    set_target_properties(glassfall_page PROPERTIES RULE_LAUNCH_LINK
        "${CMAKE_COMMAND} -E env EM_CLOSURE_COMPILER=${GLASSFALL_CLOSURE_COMPILER}")
endif()
target_link_options(glassfall_page PRIVATE ${page_link_options})
# emcc optimises the wasm before it takes out the exports and imports that the loader does not use;
# one more size pass over the finished file takes what that leaves behind (2.4 KB gzipped). The
# features are the ones the build uses: wasm exceptions and mutable globals, nothing newer.
find_program(GLASSFALL_WASM_OPT wasm-opt)
if(GLASSFALL_WASM_OPT)
    add_custom_command(TARGET glassfall_page POST_BUILD
        COMMAND ${GLASSFALL_WASM_OPT} --enable-exception-handling --enable-mutable-globals -Oz
            ${GLASSFALL_DIST}/glassfall.wasm -o ${GLASSFALL_DIST}/glassfall.wasm
        COMMENT "Optimising the page's wasm once more for size")
endif()
# dist/ as the server sends it: the page program's files, the page's own files from web/, and
# last, once every file is in place, the compressed copies. Build-time scripts of the page run under
# the same node as the build's tools.
find_program(GLASSFALL_NODE NAMES node nodejs REQUIRED)
# The icons come from the native program's offscreen pictures of the board (./run web-build renders
# them), as the hint plans may come from a native build.
set(GLASSFALL_ICONS_FROM "" CACHE PATH "Folder of the page's icons rendered by a native build")
set(page_icons favicon.png icon-192.png icon-512.png icon-maskable-512.png)
list(TRANSFORM page_icons PREPEND ${GLASSFALL_ICONS_FROM}/)
foreach(icon ${page_icons})
    if(NOT EXISTS ${icon})
        message(FATAL_ERROR "${icon} is missing: GLASSFALL_ICONS_FROM names the folder of the page's "
            "icons, which ./run web-build renders with the native program")
    endif()
endforeach()
set(page_files ${page_shell} ${CMAKE_CURRENT_SOURCE_DIR}/web/load.js
    ${CMAKE_CURRENT_SOURCE_DIR}/web/manifest.webmanifest ${page_icons})
set(page_worker ${CMAKE_CURRENT_SOURCE_DIR}/web/sw.js)
set(dist_stamp ${CMAKE_BINARY_DIR}/dist.stamp)
add_custom_command(
    OUTPUT ${dist_stamp}
    COMMAND ${CMAKE_COMMAND} -E copy ${page_files} ${GLASSFALL_DIST}/
    COMMAND ${GLASSFALL_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/web/seal-dist.js ${GLASSFALL_DIST} ${page_worker}
    COMMAND ${CMAKE_COMMAND} -E touch ${dist_stamp}
    DEPENDS glassfall_page ${page_files} ${page_worker} ${CMAKE_CURRENT_SOURCE_DIR}/tools/web/seal-dist.js
    COMMENT "Putting the page together in dist/")
add_custom_target(glassfall_dist ALL DEPENDS ${dist_stamp})

# The headless runner under node: the same options, scripts and trace as the native one. This
# build has no window, so a run without --headless says so.
add_executable(glassfall_node ${CMAKE_CURRENT_SOURCE_DIR}/src/main/main.cpp)
target_link_libraries(glassfall_node PRIVATE glassfall_web_runner)
add_dependencies(glassfall_node glassfall_assets)
glassfall_warnings(glassfall_node)
glassfall_node_program(glassfall_node)
