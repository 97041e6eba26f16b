# Libraries and the direction of their includes.
#
# The platform layers come in two libraries: buzon_platform_base (no widgets: workstation,
# errors, dialog layer, data access, mail in and out, rich text, the non-UI tools) and
# buzon_platform_ui (the Qt dialog backend, lookup, fields, toolbar, progress, data sheet,
# window helpers). Each sees only its own include folder and those of what it links, so a
# base file that includes a UI header does not compile.
#
# Subsystems include from src/ ("mailbox/..."). A subsystem may include only itself and the
# subsystems it links (directly or through them); the build checks every include of the
# folder before compiling it, so a later subsystem can never become a dependency by accident.

# Precompiled headers: Qt's headers are most of what a file of ours costs to compile. A target
# of a few files gains nothing from them (the header's own compile costs as much).
# Each kind of header is precompiled once, by the first target of that kind, and every later
# target of the kind reuses it: a precompiled header is about 200 MB, and one per target filled
# the disk of a small machine. The targets differ only in include folders and in Qt's QT_*_LIB
# macros, which none of these headers reads, so the one file is valid for all (-Winvalid-pch,
# an error under CI, would say otherwise).
option(BUZON_PCH "Precompile the common Qt headers" ON)
function(buzon_precompile target kind count)
  if(NOT BUZON_PCH OR count LESS 4)
    return()
  endif()
  get_property(_donor GLOBAL PROPERTY BUZON_PCH_${kind})
  if(_donor)
    target_precompile_headers(${target} REUSE_FROM ${_donor})
  else()
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h)
    set_property(GLOBAL PROPERTY BUZON_PCH_${kind} ${target})
  endif()
endfunction()

function(buzon_platform_library name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/platform/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/platform/${dir}/*.h)
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src/platform/${dir})
  target_link_libraries(${name} PUBLIC ${ARGN})
  list(FILTER _src INCLUDE REGEX "\\.cpp$")
  list(LENGTH _src _count)
  if(dir STREQUAL "base")
    buzon_precompile(${name} base ${_count})
  else()
    buzon_precompile(${name} ui ${_count})
  endif()
endfunction()

# One static library per subsystem: every .cpp/.h of the folder (and its sub-folders).
function(buzon_library name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
  if(NOT _src)
    # A subsystem whose first files are still to come: an empty library keeps the graph whole.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp "")
    set(_src ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
  list(FILTER _src INCLUDE REGEX "\\.cpp$")
  list(LENGTH _src _count)
  buzon_precompile(${name} ui ${_count})

  # The subsystem folders this one may include: itself and those of the libraries it links.
  set(_allowed ${dir})
  foreach(dep ${ARGN})
    if(TARGET ${dep})
      get_property(_dep_layers GLOBAL PROPERTY BUZON_LAYERS_${dep})
      list(APPEND _allowed ${_dep_layers})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _allowed)
  set_property(GLOBAL PROPERTY BUZON_LAYERS_${name} ${_allowed})
  set_property(GLOBAL APPEND PROPERTY BUZON_SUBSYSTEMS ${dir})
  buzon_check_layers(${name} "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" "${_allowed}")
endfunction()

# Fails the build of `target` when a file of `folder` includes a subsystem outside `allowed`
# (or reaches into src/platform by path).
function(buzon_check_layers target folder allowed)
  string(REPLACE ";" "," _allowed "${allowed}")
  add_custom_target(${target}_layers
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DALLOWED=${_allowed}
            -DSUBSYSTEMS_FILE=${PROJECT_BINARY_DIR}/buzon_subsystems.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking the includes of ${folder}"
    VERBATIM)
  add_dependencies(${target} ${target}_layers)
endfunction()

# Writes the list of subsystem folders the layer checks compare against (call after every
# buzon_library).
function(buzon_write_subsystems)
  get_property(_all GLOBAL PROPERTY BUZON_SUBSYSTEMS)
  string(REPLACE ";" "\n" _text "${_all}")
  file(WRITE ${PROJECT_BINARY_DIR}/buzon_subsystems.txt.new "${_text}\n")
  configure_file(${PROJECT_BINARY_DIR}/buzon_subsystems.txt.new ${PROJECT_BINARY_DIR}/buzon_subsystems.txt COPYONLY)
endfunction()

# One test binary per folder of tests: every .cpp of tests/<dir>, with the shared test main
# (a QApplication; `NO_WIDGETS` gives a QGuiApplication, for tests of the base library alone)
# and fixtures.
function(buzon_test name dir)
  cmake_parse_arguments(_t "NO_WIDGETS" "" "" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  list(LENGTH _src _count)
  if(_t_NO_WIDGETS)
    target_link_libraries(${name} PRIVATE buzon_testmain_base buzon_testsupport ${_t_UNPARSED_ARGUMENTS})
    buzon_precompile(${name} test ${_count})
  else()
    target_link_libraries(${name} PRIVATE buzon_testmain_ui buzon_testsupport ${_t_UNPARSED_ARGUMENTS})
    buzon_precompile(${name} test_ui ${_count})
  endif()
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
