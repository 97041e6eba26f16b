# cmake -DFOLDER=src/<subsystem> -DALLOWED=a,b,c -DSUBSYSTEMS_FILE=... -P CheckLayers.cmake
# Fails when a file of FOLDER includes "<subsystem>/..." (quoted or in angle brackets) for a
# subsystem not in ALLOWED, names a platform folder by path ("platform/..."), or climbs out of
# its folder with "..".
cmake_policy(SET CMP0057 NEW)  # IN_LIST in script mode
string(REPLACE "," ";" _allowed "${ALLOWED}")
file(STRINGS ${SUBSYSTEMS_FILE} _subsystems)
file(GLOB_RECURSE _files ${FOLDER}/*.cpp ${FOLDER}/*.h)
set(_bad "")
foreach(f ${_files})
  file(STRINGS ${f} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${_includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" _path "${line}")
    string(REGEX REPLACE "/.*" "" _top "${_path}")
    if(_path MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND _bad "${f}: ${_path} (an include names its file from src/ or its own folder, never with ..)")
    elseif(_top STREQUAL "platform")
      list(APPEND _bad "${f}: ${_path} (the platform layers are included by their own folder)")
    elseif(_top IN_LIST _subsystems AND NOT _top IN_LIST _allowed)
      list(APPEND _bad "${f}: ${_path} (${_top} is not a dependency of this subsystem)")
    endif()
  endforeach()
endforeach()
if(_bad)
  string(REPLACE ";" "\n  " _text "${_bad}")
  message(FATAL_ERROR "Includes against the direction of the libraries:\n  ${_text}")
endif()
