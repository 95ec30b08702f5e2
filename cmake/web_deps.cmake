# The web build's libraries: built to wasm by scripts/web/deps.sh into CM_WEB_DEPS (lib/, include/),
# as the same targets the desktop build finds on the system.
set(CM_WEB_DEPS "" CACHE PATH "prefix of the wasm libraries (scripts/web/deps.sh)")
if(NOT EXISTS "${CM_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "CM_WEB_DEPS must name the prefix scripts/web/deps.sh built")
endif()

# Every object throws and catches with wasm's own exceptions; what this libc++ lacks of C++20
# comes from the compat headers, force-included.
set(CM_WEB_COMPAT "${CMAKE_CURRENT_SOURCE_DIR}/src/web/compat")
# Its coroutines are the experimental ones under the standard names; clang 14 warns at each.
add_compile_options(-fwasm-exceptions "SHELL:-include ${CM_WEB_COMPAT}/web_compat.h" -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
include_directories(SYSTEM "${CM_WEB_COMPAT}" "${CM_WEB_DEPS}/include")

function(cm_web_library target lib)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  if(lib)
    target_link_libraries(${target} INTERFACE "${CM_WEB_DEPS}/lib/${lib}")
  endif()
  target_include_directories(${target} INTERFACE ${ARGN})
endfunction()

cm_web_library(SQLite::SQLite3 libsqlite3.a)
cm_web_library(simdjson::simdjson libsimdjson.a)
cm_web_library(nlohmann_json::nlohmann_json "")
cm_web_library(CLI11::CLI11 "")
cm_web_library(PkgConfig::SDL2 libSDL2.a "${CM_WEB_DEPS}/include/SDL2")
cm_web_library(PkgConfig::EPOXY "")
cm_web_library(PkgConfig::IMGUI libimgui.a "${CM_WEB_DEPS}/include/imgui")
cm_web_library(PkgConfig::STB libstb.a "${CM_WEB_DEPS}/include/stb")
