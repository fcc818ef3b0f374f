# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64). The posix thread
# variant of the compilers gives libstdc++ its std::thread and std::mutex (through winpthread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TQ_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TQ_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TQ_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TQ_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${TQ_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${TQ_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Archive indexer")

# Libraries and headers come from the mingw sysroot and from the prefix the cross-built
# dependencies were installed into (TQ_MINGW_PREFIX); programs always from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TQ_MINGW_TRIPLE})
if(DEFINED ENV{TQ_MINGW_PREFIX})
  set(TQ_MINGW_PREFIX $ENV{TQ_MINGW_PREFIX})
endif()
if(TQ_MINGW_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TQ_MINGW_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)


# pkg-config answers from the cross-built dependencies only, never from the build machine's.
if(TQ_MINGW_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${TQ_MINGW_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
