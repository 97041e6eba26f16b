# Sanitizer and fuzzing builds.
#
# BUZON_SANITIZE: everything (libraries, programs, tests) with AddressSanitizer and
# UndefinedBehaviorSanitizer; the first undefined behaviour ends the program, so a test that
# meets one fails instead of printing a line nobody reads.
# BUZON_FUZZ (clang only): the same, plus libFuzzer's coverage in every library, and the
# harnesses of tests/fuzz linked with libFuzzer's own main. Without it the harnesses are built
# with a small main that replays the files of their folder, so the normal and the sanitizer
# builds run every seed and every reproducer found as a test, with gcc.
option(BUZON_SANITIZE "Build with -fsanitize=address,undefined" OFF)
option(BUZON_FUZZ "Build the fuzz harnesses with clang's libFuzzer (implies BUZON_SANITIZE)" OFF)

if(BUZON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BUZON_FUZZ needs clang (CC=clang CXX=clang++): libFuzzer is part of clang")
  endif()
  set(BUZON_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(BUZON_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Programs that are not ours (Debian's sqlite3 loading our extension) need the runtime preloaded.
if(BUZON_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(_asan_runtime_name libclang_rt.asan-x86_64.so)
  else()
    set(_asan_runtime_name libasan.so)
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_asan_runtime_name}
                  OUTPUT_VARIABLE BUZON_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

# Called once the tests are defined: the tests that start Debian's sqlite3 on our extension.
function(buzon_sanitize_tests)
  if(BUZON_SANITIZE AND TARGET platform_tests)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/platform/SqliteExtensionTest.cpp
      TARGET_DIRECTORY platform_tests
      PROPERTIES COMPILE_DEFINITIONS "BUZON_ASAN_RUNTIME=\"${BUZON_ASAN_RUNTIME}\"")
  endif()
  if(BUZON_SANITIZE AND TARGET printing_tests)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/printing/TablasDocumentosTest.cpp
      TARGET_DIRECTORY printing_tests
      PROPERTIES COMPILE_DEFINITIONS "BUZON_ASAN_RUNTIME=\"${BUZON_ASAN_RUNTIME}\"")
  endif()
endfunction()
