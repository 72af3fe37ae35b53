# ccache, with results shared between clones of the tree in different folders (CI builds a fresh
# clone right after a developer built the same tree elsewhere on the machine):
# - base_dir is the source root: ccache rewrites absolute paths under it on the command line and
#   in the preprocessed text to paths relative to the build folder before hashing;
# - the source root (and the build folder when it lies elsewhere) is mapped in debug info and
#   __FILE__, so an object names no folder and hash_dir can be off;
# - the precompiled headers are cacheable: sloppiness pch_defines,time_macros (ccache cannot see
#   their macros or time macros), include_file_mtime/ctime (the .gch and moc outputs are written
#   just before the files that use them), and -fpch-preprocess so that a lookup by the
#   preprocessed text sees the .gch instead of failing;
# - the inode cache keeps the hashes of included files between compilations (a hit costs far less);
# - a .gch is removed before it is made anew (see ccache-launch.sh), so that its own key, and with
#   it the .gch every other file's key depends on, is the same in every folder.
# cmake/ccache-launch.sh sets ccache's configuration and runs it.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(_ambrel_ccache "${CMAKE_CURRENT_LIST_DIR}/ccache-launch.sh" "${PROJECT_SOURCE_DIR}" "${CCACHE_PROGRAM}")
  set(CMAKE_C_COMPILER_LAUNCHER ${_ambrel_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_ambrel_ccache})
endif()

add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE _ambrel_build_inside)
if(NOT _ambrel_build_inside)
  # Given last, so it wins over the source root's map for files under both.
  add_compile_options("-ffile-prefix-map=${PROJECT_BINARY_DIR}=./build")
endif()
add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-fpch-preprocess>)
