# Libraries and the direction of their includes.
#
# The platform layers come in two libraries: buzon_platform_base (no widgets: workstation,
# errors, dialog layer, data access, mail in and out, rich text, the non-UI tools) and
# buzon_platform_ui (the Qt dialog backend, lookup, fields, toolbar, progress, data sheet,
# window helpers). Each sees only its own include folder and those of what it links, so a
# base file that includes a UI header does not compile.
#
# Subsystems include from src/ ("mailbox/..."). A subsystem may include only itself and the
# subsystems it links (directly or through them). The compiler enforces it: a subsystem does
# not see src/, only an include folder of its own in the build tree that holds a link to each
# subsystem folder it may include, so an include against the direction (quoted or in angle
# brackets) names a file the compiler cannot find. The layer check still runs before the folder
# compiles, to name the file and the include in plain words, and refuses includes that climb out
# of their folder with "..", which the compiler would resolve beside the including file. For the
# same reason it judges a quoted include found beside the including file as that file: a
# sub-folder library ("impresion/..." from receipts/) is no dependency because it is reachable.

# Several files to one unit. Most of what a file of ours costs to compile, under the sanitizers
# above all, is the code of the inline functions and templates of Qt (and of gtest) it uses,
# made and instrumented again in every file; a unit of eight files makes it once, and a build
# from nothing takes about two thirds of the time. scripts/test joins them in a folder it
# configures first (the README's command on a fresh clone, CI); a folder configured with the
# option off (the default of a bare cmake) keeps one unit per file, where a change recompiles one
# file. Names local to a file (static, or in an unnamed namespace) must then differ from those of
# the other files of its library or test folder, and every file must still compile on its own:
# scripts/check-archivos-solos checks it.
option(BUZON_UNITY "Compile the files of a library or a test folder a few to one unit" OFF)
function(buzon_unity target)
  if(BUZON_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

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
  buzon_unity(${name})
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

# One static library per subsystem: every .cpp/.h of the folder (and its sub-folders). `dir` may
# be a sub-folder of a subsystem ("printing/buffers"): a part that links less than the rest.
# `EXCEPT <sub-folder>...` (after the dependencies): sub-folders of `dir` that are libraries of
# their own.
# `NO_WIDGETS`: a library of logic that must build without Qt Widgets (its dependencies must
# too); it gets the base precompiled header, which holds no widget header.
function(buzon_library name dir)
  cmake_parse_arguments(_l "NO_WIDGETS" "" "EXCEPT" ${ARGN})
  set(_deps ${_l_UNPARSED_ARGUMENTS})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
  foreach(_part ${_l_EXCEPT})
    list(FILTER _src EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${_part}/")
  endforeach()
  if(NOT _src)
    # A subsystem whose first files are still to come: an empty library keeps the graph whole.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp "")
    set(_src ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
  endif()
  add_library(${name} STATIC ${_src})
  buzon_unity(${name})
  target_link_libraries(${name} PUBLIC ${_deps})
  list(FILTER _src INCLUDE REGEX "\\.cpp$")
  list(LENGTH _src _count)
  if(_l_NO_WIDGETS)
    foreach(dep ${_deps})
      if(dep MATCHES "^Qt6::(Widgets|PrintSupport)$")
        set(_free FALSE)
      elseif(dep MATCHES "^buzon_" AND NOT dep STREQUAL "buzon_platform_base")
        get_property(_free GLOBAL PROPERTY BUZON_NO_WIDGETS_${dep})
      else()
        set(_free TRUE)  # Qt's other modules and the C libraries bring no widgets
      endif()
      if(NOT _free)
        message(FATAL_ERROR "${name} builds without widgets, but links ${dep}, which does not")
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY BUZON_NO_WIDGETS_${name} TRUE)
    buzon_precompile(${name} base ${_count})
  else()
    buzon_precompile(${name} ui ${_count})
  endif()

  # The subsystem folders this one may include: itself and those of the libraries it links.
  set(_allowed ${dir})
  foreach(dep ${_deps})
    if(TARGET ${dep})
      get_property(_dep_layers GLOBAL PROPERTY BUZON_LAYERS_${dep})
      list(APPEND _allowed ${_dep_layers})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _allowed)
  buzon_include_root(${name} "${_allowed}")
  set_property(GLOBAL PROPERTY BUZON_LAYERS_${name} ${_allowed})
  set_property(GLOBAL APPEND PROPERTY BUZON_SUBSYSTEMS ${dir})
  buzon_check_layers(${name} "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" "${_allowed}" "${_l_EXCEPT}" ${_l_NO_WIDGETS})
endfunction()

# Gives `target` an include folder of its own holding a link to each of the `allowed` subsystem
# folders of src/, and no other path into src/. PUBLIC: a library that links this one may
# include all of it (its own allowed list contains this one's). A sub-folder ("printing/buffers")
# is linked at the same path under a real folder ("printing/"), unless its parent is allowed
# whole, whose link already holds it.
function(buzon_include_root target allowed)
  set(_root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${_root})
  file(MAKE_DIRECTORY ${_root})
  foreach(_dir ${allowed})
    set(_covered FALSE)
    foreach(_other ${allowed})
      string(FIND "${_dir}" "${_other}/" _at)
      if(_at EQUAL 0)
        set(_covered TRUE)
      endif()
    endforeach()
    if(NOT _covered)
      get_filename_component(_parent ${_root}/${_dir} DIRECTORY)
      file(MAKE_DIRECTORY ${_parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${_dir} ${_root}/${_dir} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${_root})
endfunction()

# Fails the build of `target` when a file of `folder` (but its `except` sub-folders) includes a
# subsystem outside `allowed` (or reaches into src/platform by path); with `no_widgets` true, a
# header of Qt Widgets or Qt Print Support too: the widget-free library links neither, but
# Qt's include folder is on every library's path, so a header-only use would compile.
function(buzon_check_layers target folder allowed except no_widgets)
  string(REPLACE ";" "," _allowed "${allowed}")
  string(REPLACE ";" "," _except "${except}")
  set(_qt "")
  if(no_widgets)
    set(_qt -DQT_HEADERS=${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS})
  endif()
  add_custom_target(${target}_layers
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/src -DFOLDER=${folder} -DALLOWED=${_allowed} -DEXCEPT=${_except}
            -DSUBSYSTEMS_FILE=${PROJECT_BINARY_DIR}/buzon_subsystems.txt ${_qt}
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
# A test file costs about twice a file of the program to compile (gtest's and Qt's templates,
# instantiated and instrumented again in every file).
# Each test is a ctest test of its own, run in a process of its own; with BUZON_UN_PROCESO
# (CI), the binary is one ctest test instead: all its tests in one process, in a shuffled
# order (gtest prints the seed; --gtest_random_seed replays it). That one run shows both that
# the suite passes and that no test leans on a fresh process or on another test's leftovers
# (scripts/test-shuffle runs the same for a developer's build), and it saves a process start
# (about a second of CPU under the sanitizers) for each of a thousand tests. scripts/test-un-proceso
# runs it: a test that goes on for BUZON_PLAZO_PRUEBA ends the process there, and a binary that
# fails, crashes or leaks is run again one test per process, so the log names the test.
option(BUZON_UN_PROCESO "Run each test binary as one ctest test: its tests in one process, shuffled" OFF)
function(buzon_test name dir)
  cmake_parse_arguments(_t "NO_WIDGETS" "" "" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  buzon_unity(${name})
  list(LENGTH _src _count)
  if(_t_NO_WIDGETS)
    target_link_libraries(${name} PRIVATE buzon_testmain_base buzon_testsupport ${_t_UNPARSED_ARGUMENTS})
    buzon_precompile(${name} test ${_count})
  else()
    target_link_libraries(${name} PRIVATE buzon_testmain_ui buzon_testsupport ${_t_UNPARSED_ARGUMENTS})
    buzon_precompile(${name} test_ui ${_count})
  endif()
  if(BUZON_UN_PROCESO)
    # The tests a binary runs apart (buzon_test_apart) are left out of its one process.
    add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test-un-proceso $<TARGET_FILE:${name}> --gtest_shuffle
                                  "--gtest_filter=-$<JOIN:$<TARGET_PROPERTY:${name},BUZON_APARTE>,:>")
    # The larger binaries first, so that none starts last on a machine of few processors. The
    # script holds each test to its limit; ctest's own limit is the whole binary's with its re-run
    # one test per process (a TIMEOUT of 0 would fall back to ctest's --timeout, the limit of one
    # test, and cut a long binary short). The script knows it too, so that its re-run ends before
    # ctest ends it and names the tests it could not reach.
    set(_plazo 5400)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BUZON_PLAZO_BINARIO=${_plazo}"
                                            TIMEOUT ${_plazo} COST ${_count})
  else()
    gtest_discover_tests(${name}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# Tests of the binary `name` that run apart from its one process under BUZON_UN_PROCESO, each
# pattern of `patterns` (gtest's filter syntax) a test of its own: a measurement that takes minutes
# and finds no order, split so its parts run side by side. Without the option, every test is a
# test of its own already.
function(buzon_test_apart name)
  if(NOT BUZON_UN_PROCESO OR NOT TARGET ${name})
    return()
  endif()
  foreach(_pattern ${ARGN})
    set_property(TARGET ${name} APPEND PROPERTY BUZON_APARTE ${_pattern})
    string(REGEX REPLACE "[^A-Za-z0-9_]+" "_" _id "${_pattern}")
    add_test(NAME ${name}.${_id} COMMAND ${name} "--gtest_filter=${_pattern}")
    set_tests_properties(${name}.${_id} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" COST 100)
  endforeach()
endfunction()

# Tests of the binary `name` that hold the program to the memory budget it ships (the engine's
# budget and the program's growth over its rest, read from /proc), each pattern of `patterns` a
# test of its own as buzon_test_apart makes it, labelled "memoria". They measure the allocator
# the program runs with: AddressSanitizer's holds what is freed (its quarantine, its shadow, its
# guard zones), which the budget would charge to the page shown. A sanitized build leaves them out
# of its one process and makes no test of them (run by hand there, they skip themselves:
# BUZON_MEMORIA_SIN_SANITIZADOR); .ci/run builds the one binary that holds them without the
# sanitizers, beside the sanitized suite, and runs them there (ctest -L memoria).
function(buzon_test_memoria name)
  if(NOT BUZON_UN_PROCESO OR NOT TARGET ${name})
    return()
  endif()
  if(BUZON_SANITIZE)
    foreach(_pattern ${ARGN})
      set_property(TARGET ${name} APPEND PROPERTY BUZON_APARTE ${_pattern})
    endforeach()
    return()
  endif()
  buzon_test_apart(${name} ${ARGN})
  foreach(_pattern ${ARGN})
    string(REGEX REPLACE "[^A-Za-z0-9_]+" "_" _id "${_pattern}")
    set_tests_properties(${name}.${_id} PROPERTIES LABELS memoria)
  endforeach()
endfunction()
