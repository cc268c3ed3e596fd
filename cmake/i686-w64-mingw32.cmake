# 32-bit Windows binaries from Debian's mingw-w64. The -posix variants are
# the ones with std::thread and std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TRELVO_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${TRELVO_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRELVO_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${TRELVO_TRIPLE}-windres)
set(TRELVO_WIDL        ${TRELVO_TRIPLE}-widl)

set(CMAKE_FIND_ROOT_PATH /usr/${TRELVO_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
