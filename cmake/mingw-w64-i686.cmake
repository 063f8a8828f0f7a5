# Cross toolchain: mingw-w64 for i686, the 32-bit form the plug-in ships in.
# 32-bit code cannot run on the build machines: this build is compiled and linked only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
# SSE2 arithmetic as on x86_64: the x87 unit's extended precision would make the
# exact orientation tests of the take-off geometry depend on register spills.
set(CMAKE_C_FLAGS_INIT   "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
