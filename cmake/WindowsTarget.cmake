# Settings of the Windows build, cross-built with mingw-w64 (cmake/mingw-w64-x86_64.cmake).
# M_PI and its kin, which the strict C++ mode of mingw-w64's math.h otherwise hides.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE _WIN32_WINNT=0x0601 _USE_MATH_DEFINES)
# libstdc++, libgcc and winpthread are linked in, so the module and the test programs load on a
# bare Windows that has nothing but its own system DLLs.
add_link_options(-static)
# Test programs are listed when the tests run (under Wine), not after every build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# Programs for developers and benchmarks run on the build machine, from its own tree.
set(TQ_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(TQ_BUILD_TOOLS OFF CACHE BOOL "" FORCE)
