# cmake -DROOT=src -DFOLDER=src/<subsystem> -DALLOWED=a,b,c -DEXCEPT=d,e -DSUBSYSTEMS_FILE=...
#       [-DQT_HEADERS=<Qt's include folder>] -P CheckLayers.cmake
# Fails when a file of FOLDER (but its EXCEPT sub-folders, libraries of their own) includes
# "<subsystem>/..." (quoted or in angle brackets) for a subsystem not in ALLOWED, names a
# platform folder by path ("platform/..."), or climbs out of its folder with "..". A subsystem
# may be a sub-folder ("printing/buffers"): an include belongs to the longest subsystem its path
# starts with, and is allowed when ALLOWED names that one (a subsystem that links a sub-folder
# library names it; one that does not may not include it, though its own folder holds it).
# A quoted include is looked for beside the including file first, as the compiler does: one
# found there is judged as that file of ROOT ("impresion/X.h" from src/receipts/ is
# receipts/impresion/X.h), whatever its text says.
# With QT_HEADERS (a library declared NO_WIDGETS), it fails too on a header of Qt Widgets, of
# another Qt *Widgets module or of Qt Print Support: by the module's folder ("QtWidgets/...") or
# by a bare name that is a file of those folders and of no other Qt module's (Qt Gui and Qt
# Widgets both hold qaction.h).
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

# The Qt modules a library without widgets may not include, and the bare header names that are
# theirs alone.
set(_widget_modules "")
set(_widget_headers "")
if(QT_HEADERS)
  file(GLOB _modules LIST_DIRECTORIES true RELATIVE ${QT_HEADERS} ${QT_HEADERS}/Qt*)
  set(_other_headers "")
  foreach(_m ${_modules})
    if(IS_DIRECTORY ${QT_HEADERS}/${_m})
      file(GLOB _names LIST_DIRECTORIES false RELATIVE ${QT_HEADERS}/${_m} ${QT_HEADERS}/${_m}/*)
      if(_m MATCHES "^Qt[A-Za-z]*Widgets$" OR _m STREQUAL "QtPrintSupport")
        list(APPEND _widget_modules ${_m})
        list(APPEND _widget_headers ${_names})
      else()
        list(APPEND _other_headers ${_names})
      endif()
    endif()
  endforeach()
  if(NOT _widget_modules)
    message(FATAL_ERROR "No Qt Widgets headers in ${QT_HEADERS}: the check of the libraries without widgets needs Qt's include folder")
  endif()
  if(_widget_headers AND _other_headers)
    list(REMOVE_ITEM _widget_headers ${_other_headers})
  endif()
endif()

set(_bad "")
foreach(f ${_files})
  get_filename_component(_beside ${f} DIRECTORY)
  file(STRINGS ${f} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${_includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">].*" "\\1" _bracket "${line}")
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" _path "${line}")
    set(_written "${_path}")
    set(_found_beside FALSE)
    if(_bracket STREQUAL "\"" AND NOT _path MATCHES "(^|/)\\.\\.(/|$)" AND EXISTS "${_beside}/${_path}"
       AND NOT IS_DIRECTORY "${_beside}/${_path}")
      file(RELATIVE_PATH _path ${ROOT} "${_beside}/${_path}")
      set(_found_beside TRUE)
    endif()
    string(REGEX REPLACE "/.*" "" _top "${_path}")
    subsystem_of("${_path}" _subsystem _ok)
    set(_why "")
    if(_path MATCHES "(^|/)\\.\\.(/|$)")
      set(_why "an include names its file from src/ or its own folder, never with ..")
    elseif(_top STREQUAL "platform")
      set(_why "the platform layers are included by their own folder")
    elseif(_subsystem AND NOT _ok)
      set(_why "${_subsystem} is not a dependency of this subsystem")
    elseif(NOT _found_beside AND (_top IN_LIST _widget_modules OR (NOT _path MATCHES "/" AND _path IN_LIST _widget_headers)))
      set(_why "a library without widgets includes no header of Qt Widgets or Qt Print Support")
    endif()
    if(_why AND _found_beside)
      list(APPEND _bad "${f}: ${_written}, found beside it as ${_path} (${_why})")
    elseif(_why)
      list(APPEND _bad "${f}: ${_path} (${_why})")
    endif()
  endforeach()
endforeach()
if(_bad)
  string(REPLACE ";" "\n  " _text "${_bad}")
  message(FATAL_ERROR "Includes against the direction of the libraries:\n  ${_text}")
endif()
