# Cross-building the Windows console program on Debian with MinGW-w64 (the
# -posix variant: the -win32 one has no std::thread). The programs built run
# under Wine, so CTest can run the tests here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Wine runs them without address space randomisation (setarch -R): Debian's
# Wine has no preloader, so its loader's heap lies wherever the kernel puts it,
# up to 1 GB past the loader at 0x7d000000, and now and then over the page Wine
# needs at 0x7ffe0000; such a program ends at once with status 1 (see the
# Windows text of docs/DEVELOPING.md).
set(CMAKE_CROSSCOMPILING_EMULATOR setarch -R wine)
