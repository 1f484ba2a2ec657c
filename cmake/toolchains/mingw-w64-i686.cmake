# The system's own target: 32-bit Windows, cross-built with MinGW-w64 (the posix-thread
# compilers, for std::thread). Everything links statically, so no MinGW runtime DLL has to
# stand beside the programs: a missing one makes a program fail without a word.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(KESTRO_MINGW_TRIPLE i686-w64-mingw32)

set(CMAKE_C_COMPILER ${KESTRO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTRO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_ASM_COMPILER ${KESTRO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${KESTRO_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${KESTRO_MINGW_TRIPLE}-objdump)
set(CMAKE_OBJCOPY ${KESTRO_MINGW_TRIPLE}-objcopy)

set(CMAKE_FIND_ROOT_PATH /usr/${KESTRO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine on the build host.
find_program(KESTRO_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTRO_WINE})
