# The same sources as 64-bit Windows binaries. Only for running the tests
# under a 64-bit Wine on machines that cannot run 32-bit Linux programs
# (and so no 32-bit Wine); the deliverables are always the 32-bit build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TRELVO_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${TRELVO_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRELVO_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${TRELVO_TRIPLE}-windres)
set(TRELVO_WIDL        ${TRELVO_TRIPLE}-widl)

set(CMAKE_FIND_ROOT_PATH /usr/${TRELVO_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
