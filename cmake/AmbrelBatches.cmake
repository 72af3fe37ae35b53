# The unity build's batches, written by the build itself. A batch file includes its sources by a
# path relative to its own folder, never by an absolute one, so that its text (and with it the
# compiler cache's key) is the same in every clone of the tree whatever its folder. CMake's own
# batches name each source by its absolute path.
#
# Every target of the tree is batched once the whole tree is configured, so that sources that
# tests.cmake files or later calls add are batched too. A source stays out of the batches when it
# carries options of its own, is generated, or lies outside the source tree, as with CMake's own
# unity build; SKIP_UNITY_BUILD_INCLUSION keeps any other out. So does a source that several
# targets compile (a fixture that tests.cmake lends another folder's tests): a batch member is
# marked header-only, and that mark holds for every target of the folder.

set(_AMBREL_OWN_SOURCE_PROPERTIES SKIP_UNITY_BUILD_INCLUSION GENERATED HEADER_FILE_ONLY
  COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)

# Sets out_var to true when the source (absolute path) may join a batch of the target.
function(_ambrel_batchable out_var target source)
  set(${out_var} FALSE PARENT_SCOPE)
  if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
    return()
  endif()
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" NORMALIZE _in_tree)
  cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${source}" NORMALIZE _in_build)
  if(NOT _in_tree OR _in_build)
    return()
  endif()
  foreach(_property ${_AMBREL_OWN_SOURCE_PROPERTIES})
    get_source_file_property(_value "${source}" TARGET_DIRECTORY ${target} ${_property})
    if(_value)
      return()
    endif()
  endforeach()
  set(${out_var} TRUE PARENT_SCOPE)
endfunction()

# Writes the file only when its text changes, so that a configure run rebuilds nothing.
function(_ambrel_write_if_changed file text)
  if(EXISTS "${file}")
    file(READ "${file}" _old)
    if(_old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${text}")
endfunction()

# Writes one batch file holding the given sources and adds it to the target in their place.
function(_ambrel_add_batch target index sources)
  get_target_property(_bin ${target} BINARY_DIR)
  set(_batch "${_bin}/${target}_batches/batch_${index}.cpp")
  cmake_path(GET _batch PARENT_PATH _batch_dir)
  set(_text "// Written by the build: sources of ${target} compiled as one file.\n")
  foreach(_source ${sources})
    file(RELATIVE_PATH _relative "${_batch_dir}" "${_source}")
    string(APPEND _text "#include \"${_relative}\"\n")
  endforeach()
  _ambrel_write_if_changed("${_batch}" "${_text}")
  set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE "${_batch}")
endfunction()

# The target's sources as absolute paths, each once, in their order; generator expressions left out.
function(_ambrel_absolute_sources target out_var)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_absolute "")
  foreach(_source ${_sources})
    if(_sources AND NOT _source MATCHES "\\$<")
      cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY "${_dir}" NORMALIZE)
      list(APPEND _absolute "${_source}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _absolute)
  set(${out_var} ${_absolute} PARENT_SCOPE)
endfunction()

# Puts the target's eligible sources, in their order, into batches of AMBREL_UNITY_BATCH files.
function(ambrel_batch_target target shared_sources)
  get_target_property(_type ${target} TYPE)
  if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  _ambrel_absolute_sources(${target} _sources)
  set(_eligible "")
  foreach(_source ${_sources})
    _ambrel_batchable(_ok ${target} "${_source}")
    if(_ok AND NOT _source IN_LIST shared_sources)
      list(APPEND _eligible "${_source}")
    endif()
  endforeach()
  list(LENGTH _eligible _count)
  set(_index 0)
  while(_count GREATER 1)
    set(_batch "")
    foreach(_ RANGE 1 ${AMBREL_UNITY_BATCH})
      if(NOT _eligible)
        break()
      endif()
      list(POP_FRONT _eligible _source)
      list(APPEND _batch "${_source}")
    endforeach()
    list(LENGTH _batch _in_batch)
    if(_in_batch GREATER 1)
      _ambrel_add_batch(${target} ${_index} "${_batch}")
    endif()
    math(EXPR _index "${_index} + 1")
    list(LENGTH _eligible _count)
  endwhile()
endfunction()

# The sources (absolute paths) that more than one of the targets compiles.
function(_ambrel_shared_sources targets out_var)
  set(_seen "")
  set(_shared "")
  foreach(_target ${targets})
    _ambrel_absolute_sources(${_target} _own)
    foreach(_source ${_own})
      if(_source IN_LIST _seen)
        list(APPEND _shared "${_source}")
      else()
        list(APPEND _seen "${_source}")
      endif()
    endforeach()
  endforeach()
  set(${out_var} ${_shared} PARENT_SCOPE)
endfunction()

function(ambrel_batch_all_targets)
  ambrel_targets_below("${PROJECT_SOURCE_DIR}" _targets)
  _ambrel_shared_sources("${_targets}" _shared)
  foreach(_target ${_targets})
    ambrel_batch_target(${_target} "${_shared}")
  endforeach()
endfunction()
