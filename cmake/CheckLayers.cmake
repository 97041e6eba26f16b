# cmake -DFOLDER=src/<subsystem> -DALLOWED=a,b,c -DEXCEPT=d,e -DSUBSYSTEMS_FILE=...
#       -P CheckLayers.cmake
# Fails when a file of FOLDER (but its EXCEPT sub-folders, libraries of their own) includes
# "<subsystem>/..." (quoted or in angle brackets) for a subsystem not in ALLOWED, names a
# platform folder by path ("platform/..."), or climbs out of its folder with "..". A subsystem
# may be a sub-folder ("printing/buffers"): an include belongs to the longest subsystem its path
# starts with, and is allowed when ALLOWED names that one (a subsystem that links a sub-folder
# library names it; one that does not may not include it, though its own folder holds it).
cmake_policy(SET CMP0057 NEW)  # IN_LIST in script mode
string(REPLACE "," ";" _allowed "${ALLOWED}")
string(REPLACE "," ";" _except "${EXCEPT}")
file(STRINGS ${SUBSYSTEMS_FILE} _subsystems)
file(GLOB_RECURSE _files ${FOLDER}/*.cpp ${FOLDER}/*.h)
foreach(_part ${_except})
  list(FILTER _files EXCLUDE REGEX "^${FOLDER}/${_part}/")
endforeach()

# The subsystem `path` belongs to ("" for none) and whether ALLOWED holds it.
function(subsystem_of path out_subsystem out_allowed)
  set(_found "")
  foreach(s ${_subsystems})
    string(LENGTH "${s}" _n)
    string(LENGTH "${_found}" _m)
    string(FIND "${path}" "${s}/" _at)
    if(_at EQUAL 0 AND _n GREATER _m)
      set(_found "${s}")
    endif()
  endforeach()
  set(_ok FALSE)
  if(_found IN_LIST _allowed)
    set(_ok TRUE)
  endif()
  set(${out_subsystem} "${_found}" PARENT_SCOPE)
  set(${out_allowed} ${_ok} PARENT_SCOPE)
endfunction()

set(_bad "")
foreach(f ${_files})
  file(STRINGS ${f} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${_includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" _path "${line}")
    string(REGEX REPLACE "/.*" "" _top "${_path}")
    subsystem_of("${_path}" _subsystem _ok)
    if(_path MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND _bad "${f}: ${_path} (an include names its file from src/ or its own folder, never with ..)")
    elseif(_top STREQUAL "platform")
      list(APPEND _bad "${f}: ${_path} (the platform layers are included by their own folder)")
    elseif(_subsystem AND NOT _ok)
      list(APPEND _bad "${f}: ${_path} (${_subsystem} is not a dependency of this subsystem)")
    endif()
  endforeach()
endforeach()
if(_bad)
  string(REPLACE ";" "\n  " _text "${_bad}")
  message(FATAL_ERROR "Includes against the direction of the libraries:\n  ${_text}")
endif()
