# The browser build (emcmake): the header-only libraries come from the system's include folder, but
# that folder cannot be named as a whole (its libc headers would shadow emscripten's own), so only
# their own folders are linked into one of the build's and named from there.
set(GLASSFALL_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
set(GLASSFALL_HOST_INCLUDE /usr/include CACHE PATH "Where the host's header-only libraries live")
file(MAKE_DIRECTORY ${GLASSFALL_WEB_INCLUDE})
foreach(folder fmt nlohmann glm CLI stb)
    if(NOT EXISTS ${GLASSFALL_HOST_INCLUDE}/${folder})
        message(FATAL_ERROR "${GLASSFALL_HOST_INCLUDE}/${folder} is missing: the web build needs the "
            "headers of fmt, nlohmann-json, glm, CLI11 and stb (Debian: libfmt-dev "
            "nlohmann-json3-dev libglm-dev libcli11-dev libstb-dev)")
    endif()
    if(NOT EXISTS ${GLASSFALL_WEB_INCLUDE}/${folder})
        file(CREATE_LINK ${GLASSFALL_HOST_INCLUDE}/${folder} ${GLASSFALL_WEB_INCLUDE}/${folder} SYMBOLIC)
    endif()
endforeach()

add_library(glassfall_web_headers INTERFACE)
target_include_directories(glassfall_web_headers SYSTEM INTERFACE ${GLASSFALL_WEB_INCLUDE})
# fmt has no 32-bit library here: its header-only form compiles the formatting into each user.
# The game never formats by locale, and fmt's locale support alone brings the whole of the C++
# locale machinery (every facet of every character type) into the page: without a locale,
# fmt groups no digits, as in the "C" locale. Nor does it format 128-bit integers, which the game
# has none of; its float formatting then works in 64-bit halves, to the same digits.
add_library(fmt::fmt ALIAS glassfall_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS glassfall_web_headers)
add_library(glm::glm ALIAS glassfall_web_headers)
add_library(CLI11::CLI11 ALIAS glassfall_web_headers)
target_compile_definitions(glassfall_web_headers INTERFACE FMT_HEADER_ONLY
    FMT_STATIC_THOUSANDS_SEPARATOR=0 FMT_USE_INT128=0)

# Exceptions are part of the code's contract (bad input throws and is caught); emscripten drops
# them unless asked. Wasm's own exceptions are smaller and faster than the JavaScript emulation.
add_compile_options(-fwasm-exceptions -Oz -flto)
add_link_options(-fwasm-exceptions -Oz -flto)
# clang 14 warns on the experimental coroutine header that libc++ 13 still needs.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# A build-time tool or test runner compiled to wasm runs under node (the toolchain's emulator) and
# sees the real file system. Node's own fetch cannot read a local file, so the wasm is compiled
# synchronously from disk.
function(glassfall_node_program target)
    target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
        -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
endfunction()
