# The browser build (emcmake cmake): the engine, the game and the web host, linked against the C
# libraries scripts/web-deps.sh builds with Emscripten. Nothing desktop-only is looked for here
# (SDL2, EGL/GLES pkg-config, GTest, benchmark, JNI), and the tools that run on the build machine
# are not built: the runtime assets come from a desktop build (VARNETIDE_WEB_ASSETS).
set(VARNETIDE_WEB_PREFIX "" CACHE PATH "The prefix scripts/web-deps.sh printed (include/ and lib/)")
set(VARNETIDE_WEB_ASSETS "${PROJECT_SOURCE_DIR}/build/assets" CACHE PATH
    "The runtime asset folder of a desktop build, packed into the page's data packages")
# The page's label font is cut with fontTools and must pass the desktop build's label font check
# (the same program that checks the full font) before it is packed.
get_filename_component(web_desktop_build "${VARNETIDE_WEB_ASSETS}" DIRECTORY)
set(VARNETIDE_WEB_FONT_CHECK "${web_desktop_build}/tests/test_assets_labelfont" CACHE FILEPATH
    "The desktop build's label font check program, run on the page's cut font")
set(VARNETIDE_WEB_FONT_PYTHON /usr/bin/python3 CACHE FILEPATH
    "The Python that cuts the font and packs the assets; it needs fontTools (python3-fonttools)")
if(NOT VARNETIDE_WEB_PREFIX)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-deps.sh OUTPUT_VARIABLE deps_out
                  RESULT_VARIABLE deps_status)
  if(NOT deps_status EQUAL 0)
    message(FATAL_ERROR "scripts/web-deps.sh failed")
  endif()
  string(STRIP "${deps_out}" deps_out)
  string(REGEX REPLACE ".*\n" "" deps_out "${deps_out}")
  set(VARNETIDE_WEB_PREFIX "${deps_out}" CACHE PATH "" FORCE)
endif()

# The same target names the desktop build gets from pkg-config and find_package, so the engine's
# and the game's CMake files serve both builds unchanged.
function(varnetide_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs "${VARNETIDE_WEB_PREFIX}/lib/${lib}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                        "${VARNETIDE_WEB_PREFIX}/include;${VARNETIDE_WEB_PREFIX}/include/freetype2"
                        INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()
varnetide_web_library(ZLIB::ZLIB libz.a)
varnetide_web_library(PNG::PNG libpng16.a libz.a)
varnetide_web_library(Freetype::Freetype libfreetype.a libpng16.a libz.a)
varnetide_web_library(PkgConfig::PUGIXML libpugixml.a)
# WebGL comes with Emscripten's own GLES2 headers; nothing to link by name.
add_library(PkgConfig::GLES2 INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::EGL INTERFACE IMPORTED GLOBAL)
# nlohmann's JSON is header-only: borrow Debian's headers without the rest of /usr/include.
set(web_json_dir "${PROJECT_BINARY_DIR}/web-json")
file(MAKE_DIRECTORY "${web_json_dir}")
file(CREATE_LINK /usr/include/nlohmann "${web_json_dir}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_json_dir}")

# The game's parsers and the dump catch exceptions; Emscripten only keeps catching when told.
add_compile_options(-sDISABLE_EXCEPTION_CATCHING=0)
add_link_options(-sDISABLE_EXCEPTION_CATCHING=0)

add_subdirectory(engine)
add_subdirectory(Classes)
add_subdirectory(web)
