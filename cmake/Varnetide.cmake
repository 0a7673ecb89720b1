# Shared build settings: warnings, sanitizers, and helpers that build one executable per source file.

set(VARNETIDE_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)
if(VARNETIDE_WERROR)
  list(APPEND VARNETIDE_WARNING_FLAGS -Werror)
endif()

# Every float operation is rounded on its own, on every CPU and compiler. GCC fuses a*b+c into one
# fused multiply-add wherever the CPU has one (aarch64 always; x86-64 only with -march past its
# baseline) and clang does so inside an expression (Android's NDK clang too), which rounds once
# instead of twice. The run would then drift apart between phones: life, gravity and action
# timings differ in their last bits, `life > 0` can flip a frame apart, and the art tools write
# other pixels. This is set for every target, the JNI library the Android host loads included;
# scripts/check-arm.sh compares arm64 and 32-bit ARM builds with this one byte for byte.
add_compile_options(-ffp-contract=off)

if(VARNETIDE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Applies the project's warning flags to a target we own (never to third-party code).
function(varnetide_warnings target)
  target_compile_options(${target} PRIVATE ${VARNETIDE_WARNING_FLAGS})
endfunction()

# Collects the sources below DIR (recursively) into OUT; new files are picked up at build time.
function(varnetide_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Turns a path below the source tree into a target-name fragment: tests/engine/Node_test.cpp -> engine_Node.
function(varnetide_name_from_path out path root suffix)
  file(RELATIVE_PATH rel "${root}" "${path}")
  string(REGEX REPLACE "${suffix}\\.cpp$" "" rel "${rel}")
  string(REGEX REPLACE "[/\\.-]" "_" rel "${rel}")
  set(${out} ${rel} PARENT_SCOPE)
endfunction()

# Tests start this build's own programs (the desktop host, the asset tools) from
# VARNETIDE_PROGRAMS_DIR, under their paths in the build folder (varnetide, tools/artgen/artgen...).
# That is the build folder itself, except in a cross build whose tests run under
# CMAKE_CROSSCOMPILING_EMULATOR: there it is emulated/, holding one script per program that starts
# it under the emulator, so no test needs binfmt_misc to start a program built for another CPU.
set(VARNETIDE_PROGRAMS_DIR ${PROJECT_BINARY_DIR})
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR AND NOT EMSCRIPTEN)
  set(VARNETIDE_PROGRAMS_DIR ${PROJECT_BINARY_DIR}/emulated)
  function(varnetide_emulated_programs)
    string(JOIN " " emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
    foreach(target varnetide artgen levelbuild langpack assetinfo levelcheck contactsheet)
      if(TARGET ${target})
        set(path "$<PATH:RELATIVE_PATH,$<TARGET_FILE:${target}>,${PROJECT_BINARY_DIR}>")
        file(GENERATE OUTPUT "${VARNETIDE_PROGRAMS_DIR}/${path}"
             CONTENT "#!/bin/sh\nexec ${emulator} '$<TARGET_FILE:${target}>' \"$@\"\n"
             FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                              WORLD_READ WORLD_EXECUTE)
      endif()
    endforeach()
  endfunction()
  # The targets are made further down; the scripts are written once they all exist.
  cmake_language(DEFER CALL varnetide_emulated_programs)
endif()
