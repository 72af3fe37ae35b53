# Every AUTOMOC target runs moc through cmake/moc-cache.py, which keeps moc's results for every
# clone of the tree on this machine (see that file): a fresh clone then spends no minute in moc
# before the app library compiles. The cache lies beside the compiler cache's folder, or in
# AMBREL_MOC_CACHE when set; AMBREL_CACHE_MOC=OFF runs moc directly.
option(AMBREL_CACHE_MOC "Run moc through a cache shared by the clones of the tree" ON)

function(ambrel_cache_moc_of_all_targets)
  if(NOT AMBREL_CACHE_MOC OR NOT TARGET Qt6::moc)
    return()
  endif()
  foreach(_property IMPORTED_LOCATION IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_RELWITHDEBINFO
                    IMPORTED_LOCATION_NONE)
    get_target_property(_moc Qt6::moc ${_property})
    if(_moc)
      break()
    endif()
  endforeach()
  if(NOT _moc)
    return()
  endif()
  if(DEFINED ENV{AMBREL_MOC_CACHE})
    set(_cache "$ENV{AMBREL_MOC_CACHE}")
  elseif(CCACHE_PROGRAM)
    execute_process(COMMAND "${CCACHE_PROGRAM}" -k cache_dir OUTPUT_VARIABLE _ccache_dir
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0 OR _ccache_dir STREQUAL "")
      return()
    endif()
    set(_cache "${_ccache_dir}-ambrel-moc")
  else()
    return()
  endif()
  set(_launcher "${PROJECT_BINARY_DIR}/moc-cached")
  # Written only when its text changes: AUTOMOC runs moc again for everything older than it.
  file(CONFIGURE OUTPUT "${_launcher}" CONTENT
       "#!/bin/sh\nexec '${Python3_EXECUTABLE}' -S '${PROJECT_SOURCE_DIR}/cmake/moc-cache.py' '${_cache}' '${PROJECT_SOURCE_DIR}' '${_moc}' \"$@\"\n"
       @ONLY)
  file(CHMOD "${_launcher}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  ambrel_targets_below("${PROJECT_SOURCE_DIR}" _targets)
  foreach(_target ${_targets})
    get_target_property(_automoc ${_target} AUTOMOC)
    if(_automoc)
      set_target_properties(${_target} PROPERTIES AUTOMOC_EXECUTABLE "${_launcher}")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL ambrel_cache_moc_of_all_targets)
