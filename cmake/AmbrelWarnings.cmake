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

# Collects the sources of one folder tree (new files join the build on the next configure).
function(ambrel_glob_sources out_var)
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${ARGN})
  set(${out_var} ${_found} PARENT_SCOPE)
endfunction()
