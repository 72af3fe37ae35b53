# Warnings are errors in our own code; the sanitizer build instruments everything we compile.
add_library(ambrel_options INTERFACE)
target_compile_options(ambrel_options INTERFACE -Wall -Wextra -Werror)
target_compile_definitions(ambrel_options INTERFACE QT_NO_KEYWORDS AMBREL_VERSION="${PROJECT_VERSION}")
if(AMBREL_SANITIZE)
  target_compile_options(ambrel_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(ambrel_options INTERFACE -fsanitize=address,undefined)
  target_compile_definitions(ambrel_options INTERFACE AMBREL_SANITIZE=1)
endif()
# The fuzz build instruments everything it compiles, the app's library and the helpers' included,
# for libFuzzer's coverage feedback and the sanitizers; only the fuzz targets link libFuzzer itself
# (fuzz/CMakeLists.txt). Optimised a little, as libFuzzer advises, for the inputs a second; line
# tables are all the debug information a finding's stack needs.
if(AMBREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz build (-DAMBREL_FUZZ=ON) needs clang: CC=clang CXX=clang++")
  endif()
  if(AMBREL_SANITIZE)
    message(FATAL_ERROR "-DAMBREL_FUZZ=ON brings its own sanitizers: leave AMBREL_SANITIZE off")
  endif()
  target_compile_options(ambrel_options INTERFACE -gline-tables-only -O1 -fno-omit-frame-pointer
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(ambrel_options INTERFACE -fsanitize=address,undefined)
  # A clang precompiled header records the folder of the clone, so the compiler cache would miss
  # every batch of another clone; the batches spend their time in code generation, not headers.
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()

# Collects the sources of one folder tree (new files join the build on the next configure).
function(ambrel_glob_sources out_var)
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${ARGN})
  set(${out_var} ${_found} PARENT_SCOPE)
endfunction()
