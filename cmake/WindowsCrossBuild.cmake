# The Windows module, cross-built with mingw-w64 in a tree of its own (windows/ in this build
# tree) and tested under Wine by this tree's tests, so one ctest run checks both modules.
include(ExternalProject)

set(TQ_MINGW_DEPS_DIR ${CMAKE_BINARY_DIR}/mingw-deps CACHE PATH
    "Where setup.sh fetched and built the Windows builds of Cairo, pixman, libpng and zlib")
set(TQ_WINDOWS_BINARY_DIR ${CMAKE_BINARY_DIR}/windows)

foreach(tool x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump wine wineserver)
  string(MAKE_C_IDENTIFIER "TQ_TOOL_${tool}" variable)
  find_program(${variable} ${tool})
  if(NOT ${variable})
    message(FATAL_ERROR "The Windows build needs ${tool}: run ./setup.sh, or configure with -DTQ_BUILD_WINDOWS=OFF")
  endif()
endforeach()
if(NOT EXISTS ${TQ_MINGW_DEPS_DIR}/src/cairo.fetched)
  message(FATAL_ERROR "The Windows build's libraries have not been fetched into ${TQ_MINGW_DEPS_DIR}: "
                      "run ./setup.sh, or configure with -DTQ_BUILD_WINDOWS=OFF")
endif()

# Builds whatever of the libraries is not built yet; nothing once they are.
add_custom_target(tq_mingw_deps
  COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-deps.sh build ${TQ_MINGW_DEPS_DIR}
  COMMENT "Windows builds of Cairo, pixman, libpng and zlib"
  VERBATIM)

ExternalProject_Add(tq_windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${TQ_WINDOWS_BINARY_DIR}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DTQ_MINGW_PREFIX=${TQ_MINGW_DEPS_DIR}/prefix
    -DTQ_PREBUILT_IMAGE_SOURCES_DIR=${CMAKE_BINARY_DIR}/resources/generated
    -DTQ_BUILD_TESTS=${TQ_BUILD_TESTS}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS tq_mingw_deps tq_resources)

if(NOT TQ_BUILD_TESTS)
  return()
endif()

set(TQ_WINE_TEST ${PROJECT_SOURCE_DIR}/cmake/wine-test.sh)
set(TQ_WINE_STATE ${CMAKE_BINARY_DIR}/windows-tests/wine-prefix.path)

# One fresh prefix for the whole run, made before the first Windows test and removed after the last.
add_test(NAME windows_wine_prefix COMMAND bash ${TQ_WINE_TEST} start ${TQ_WINE_STATE})
add_test(NAME windows_wine_prefix_removal COMMAND bash ${TQ_WINE_TEST} stop ${TQ_WINE_STATE})
set_tests_properties(windows_wine_prefix PROPERTIES FIXTURES_SETUP tq_wine)
set_tests_properties(windows_wine_prefix_removal PROPERTIES FIXTURES_CLEANUP tq_wine)

# name | program in the Windows tree | environment (comma separated) | arguments
set(TQ_WINDOWS_TESTS
  "windows_engine_tests|tests/engine/engine_tests.exe||"
  "windows_core_tests|tests/core/core_tests.exe|LANG=C.UTF-8|"
  "windows_core_language_french|tests/core/core_tests.exe|LANG=fr_FR.UTF-8|--gtest_filter=LanguageSetting.*"
  "windows_host_tests|tests/host/host_tests.exe||"
  "windows_platform_tests|tests/windows/windows_platform_tests.exe|LANG=C.UTF-8|--gtest_filter=-SystemLanguage*:WindowRects*:EditorWindow*:*ModuleEditor*"
  "windows_language_english|tests/windows/windows_platform_tests.exe|LANG=C.UTF-8,TQ_EXPECTED_UI_LANGUAGE=en|--gtest_filter=SystemLanguage*"
  "windows_language_french|tests/windows/windows_platform_tests.exe|LANG=fr_FR.UTF-8,TQ_EXPECTED_UI_LANGUAGE=fr|--gtest_filter=SystemLanguage*")
foreach(entry IN LISTS TQ_WINDOWS_TESTS)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 program)
  list(GET fields 2 environment)
  list(GET fields 3 arguments)
  string(REPLACE "," ";" environment "${environment}")
  add_test(NAME ${name} COMMAND bash ${TQ_WINE_TEST} run ${TQ_WINE_STATE} ${TQ_WINDOWS_BINARY_DIR}/${program} ${arguments}
           WORKING_DIRECTORY ${TQ_WINDOWS_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED tq_wine TIMEOUT 900)
  if(environment)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  endif()
endforeach()

# Windows need a display: their own prefix, started under a virtual X server. The module's editor
# opens here too.
add_test(NAME windows_editor_window
         COMMAND xvfb-run -a bash ${TQ_WINE_TEST} alone ${TQ_WINDOWS_BINARY_DIR}/tests/windows/windows_platform_tests.exe
                 --gtest_filter=WindowRects*:EditorWindow*:*ModuleEditor*
         WORKING_DIRECTORY ${TQ_WINDOWS_BINARY_DIR})
set_tests_properties(windows_editor_window PROPERTIES TIMEOUT 300)

# What a host's loader sees of the DLL: exactly the three exports, and Windows' own DLLs only.
add_test(NAME windows_module_exports
         COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${TQ_TOOL_x86_64_w64_mingw32_objdump}
                 -DMODULE=${TQ_WINDOWS_BINARY_DIR}/TalvernQuorvel.vst3/Contents/x86_64-win/TalvernQuorvel.vst3
                 -P ${PROJECT_SOURCE_DIR}/cmake/CheckWindowsModule.cmake)
