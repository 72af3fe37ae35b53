# What keeps the build fast as the tree grows: batches (a unity build), a shared app library where
# tests link it, the mold linker when installed.

# The targets defined in a folder and all folders below it (for the calls deferred to the end).
function(ambrel_targets_below dir out_var)
  get_directory_property(_targets DIRECTORY "${dir}" BUILDSYSTEM_TARGETS)
  get_directory_property(_subdirs DIRECTORY "${dir}" SUBDIRECTORIES)
  foreach(_subdir ${_subdirs})
    ambrel_targets_below("${_subdir}" _below)
    list(APPEND _targets ${_below})
  endforeach()
  set(${out_var} ${_targets} PARENT_SCOPE)
endfunction()

# Sources are compiled in batches of this many files. A name local to one file (anonymous
# namespace, static) must therefore be unique among the files of its target.
option(AMBREL_UNITY "Compile sources in batches" ON)
set(AMBREL_UNITY_BATCH 16 CACHE STRING "Files per batch of the unity build")
if(AMBREL_UNITY)
  include(${CMAKE_CURRENT_LIST_DIR}/AmbrelBatches.cmake)
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL ambrel_batch_all_targets)
  # GCC warns about a class using an anonymous-namespace type only when the class is defined in
  # an included file; inside a batch every source is an included file, so the warning is void.
  # (Clang, which the fuzz build uses, has no such warning.)
  add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
endif()

# The tests link the app library as a shared library: a one-file change relinks that library
# alone, since executables are not relinked when only a shared library they use changed. (The fuzz
# build sets it too, so that its targets share one copy of the library.)
option(AMBREL_SHARED_CORE "Build the app library as a shared library" ${AMBREL_BUILD_TESTS})
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
# A shared library may leave symbols undefined; ours must not, or a missing definition would show
# only when a test starts. In the fuzz build the sanitizers' and the coverage's entry points are
# left to the runtime that each fuzz target links in.
if(AMBREL_FUZZ)
  set(AMBREL_NO_UNDEFINED "")
else()
  set(AMBREL_NO_UNDEFINED "-Wl,--no-undefined")
endif()

find_program(AMBREL_MOLD mold)
if(AMBREL_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# X11 headers define macros (None, Bool, Status, Window) that break whatever follows them in the
# same batch: files under platform/x11/ are compiled on their own.
function(ambrel_keep_x11_out_of_batches sources_var)
  foreach(f ${${sources_var}})
    if(f MATCHES "/platform/x11/.+\\.cpp$")
      set_source_files_properties("${f}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Batches change as files come and go, so the build checks the whole target, not only the files
# that happen to share a batch today: a clash of file-local names fails the build at once.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(ambrel_check_local_names target)
  if(NOT AMBREL_UNITY)
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_files "")
  foreach(f ${_sources})
    if(f MATCHES "\\.cpp$" AND NOT f MATCHES "/platform/x11/")
      if(NOT IS_ABSOLUTE "${f}")
        set(f "${_dir}/${f}")
      endif()
      list(APPEND _files "${f}")
    endif()
  endforeach()
  set(_stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.local-names.stamp")
  add_custom_command(OUTPUT "${_stamp}"
    COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/scripts/check-local-names.py" "${_stamp}" ${_files}
    DEPENDS ${_files} "${PROJECT_SOURCE_DIR}/scripts/check-local-names.py"
    COMMENT "Checking file-local names of ${target}" VERBATIM)
  add_custom_target(${target}_local_names DEPENDS "${_stamp}")
  add_dependencies(${target} ${target}_local_names)
endfunction()

# AUTOMOC compiles one more file per target, mocs_compilation.cpp, which for most test targets is
# empty (their sources include their own .moc). Loading the precompiled header costs that file
# seconds for nothing, so it compiles without it; a non-empty one includes its headers itself.
function(ambrel_skip_pch_for_moc_sources target)
  get_target_property(_bin ${target} BINARY_DIR)
  set_source_files_properties("${_bin}/${target}_autogen/mocs_compilation.cpp"
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The floors of app/ (scripts/check-layers.py): checked with the file-local names, before the app
# library compiles, whenever a source, the list of allowed exceptions or the order of features
# changes.
function(ambrel_check_layers target sources_var)
  set(_stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.layers.stamp")
  set(_script "${PROJECT_SOURCE_DIR}/scripts/check-layers.py")
  set(_shared "${PROJECT_SOURCE_DIR}/scripts/app_sources.py")
  set(_exceptions "${PROJECT_SOURCE_DIR}/scripts/layer-exceptions.txt")
  set(_order "${PROJECT_SOURCE_DIR}/scripts/feature-order.txt")
  add_custom_command(OUTPUT "${_stamp}"
    COMMAND Python3::Interpreter -B "${_script}" --app "${CMAKE_CURRENT_SOURCE_DIR}" --stamp "${_stamp}"
    DEPENDS ${${sources_var}} "${_script}" "${_shared}" "${_exceptions}" "${_order}"
    COMMENT "Checking the floors of ${target}" VERBATIM)
  add_custom_target(${target}_layers DEPENDS "${_stamp}")
  add_dependencies(${target} ${target}_layers)
endfunction()

# Tooltips that may carry outside text without PlainTooltip::of (scripts/check-tooltips.py): checked
# before the app library compiles, whenever a source or the list of allowed exceptions changes.
function(ambrel_check_tooltips target sources_var)
  set(_stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.tooltips.stamp")
  set(_script "${PROJECT_SOURCE_DIR}/scripts/check-tooltips.py")
  set(_shared "${PROJECT_SOURCE_DIR}/scripts/app_sources.py")
  set(_exceptions "${PROJECT_SOURCE_DIR}/scripts/tooltip-exceptions.txt")
  add_custom_command(OUTPUT "${_stamp}"
    COMMAND Python3::Interpreter -B "${_script}" --app "${CMAKE_CURRENT_SOURCE_DIR}" --stamp "${_stamp}"
    DEPENDS ${${sources_var}} "${_script}" "${_shared}" "${_exceptions}"
    COMMENT "Checking the tooltips of ${target}" VERBATIM)
  add_custom_target(${target}_tooltips DEPENDS "${_stamp}")
  add_dependencies(${target} ${target}_tooltips)
endfunction()
