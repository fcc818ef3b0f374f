# GoogleTest for the Windows build, compiled from the sources Debian ships with libgtest-dev.
set(TQ_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${TQ_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own CMakeLists names the targets GTest::gtest, GTest::gtest_main and GTest::gmock, as the
# build machine's package does.
include(GoogleTest)
