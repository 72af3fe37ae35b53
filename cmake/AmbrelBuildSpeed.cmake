# What keeps the build fast as the tree grows: batches (a unity build), a shared app library where
# tests link it, the mold linker when installed.

# Sources are compiled in batches of this many files. A name local to one file (anonymous
# namespace, static) must therefore be unique among the files of its target.
option(AMBREL_UNITY "Compile sources in batches" OFF)
set(AMBREL_UNITY_BATCH 16 CACHE STRING "Files per batch of the unity build")
if(AMBREL_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${AMBREL_UNITY_BATCH})
endif()

# The tests link the app library as a shared library: a one-file change relinks that library
# alone, since executables are not relinked when only a shared library they use changed.
option(AMBREL_SHARED_CORE "Build the app library as a shared library" ${AMBREL_BUILD_TESTS})
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

find_program(AMBREL_MOLD mold)
if(AMBREL_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# X11 headers define macros (None, Bool, Status, Window) that break whatever follows them in the
# same batch: files under platform/x11/ are compiled on their own.
function(ambrel_keep_x11_out_of_batches sources_var)
  foreach(f ${${sources_var}})
    if(f MATCHES "/platform/x11/[^/]+\\.cpp$")
      set_source_files_properties("${f}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
