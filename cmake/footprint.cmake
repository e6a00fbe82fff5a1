# The program's footprint on the user's machine. libstdc++ and libgcc are
# linked in, so that only the parts the program uses are loaded (the shared
# libstdc++ alone would add about a megabyte of resident memory and a
# millisecond of start-up). Nothing of the C library is linked in: libc is the
# shared one, so that the program uses only its public symbols and keeps
# working across the C library's updates. Unused functions are dropped, and
# the relocations of the program's own addresses are stored packed (DT_RELR),
# a few hundred bytes in place of 24 for each.
#
# A shared library is loaded only when the program binds a symbol from it
# (--as-needed). The linker decides that when it meets the library, before
# the unused sections are dropped, and the compiler driver names libm after
# libstdc++, whose number reading refers to libm's rounding-mode functions
# from parts the program does not use: libm would be loaded (some 300 KiB of
# resident memory) for nothing. On Linux the libraries are therefore named
# here rather than by the driver, libm before libstdc++: it is loaded if the
# program's own code calls it, and a part of libstdc++ the program does use
# that needed it would fail to link rather than load it unseen. The test
# Install.NeededLibraries and the package check show that every library the
# program loads is one it binds a symbol from.
# Only the program itself is linked this way; the tests are not.
option(PLOVENKA_LEAN_LINK "Link libstdc++ and libgcc into the program" ON)

if(PLOVENKA_LEAN_LINK AND NOT PLOVENKA_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  foreach(target IN ITEMS plovenka plovenka_terminal ${PLOVENKA_LIBRARIES})
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
    # Code optimised for size: nearly all of the program's code is loaded at
    # start, whether it runs then or not, and most of it runs once per key.
    # The number text forms and number input, which the screens and the
    # files run many times over, keep the build type's optimisation.
    if(NOT target STREQUAL "plovenka_text" AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
      target_compile_options(${target} PRIVATE -Os)
    endif()
  endforeach()
  target_link_options(plovenka PRIVATE -Wl,--gc-sections -Wl,--as-needed)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    # After everything the program links: libm, the C++ runtime, libc. The
    # layers are named top first, each before the ones it links, so that the
    # build appends none of them after these.
    set(layers ${PLOVENKA_LIBRARIES})
    list(REVERSE layers)
    target_link_options(plovenka PRIVATE -nodefaultlibs)
    target_link_libraries(plovenka PRIVATE plovenka_terminal ${layers} ${NCURSESW_LINK_LIBRARIES} m
                          -l:libstdc++.a -Wl,--start-group gcc gcc_eh c -Wl,--end-group)
    # The terminate handler's demangler is left out (src/shell/lean_runtime.cpp).
    target_sources(plovenka PRIVATE ${PROJECT_SOURCE_DIR}/src/shell/lean_runtime.cpp)
    target_link_options(plovenka PRIVATE -Wl,--wrap=__cxa_demangle)
  else()
    target_link_options(plovenka PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  if(BUILD_TESTING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_test(NAME Install.NeededLibraries
             COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/needed_libraries_test.sh
                     $<TARGET_FILE:plovenka>)
  endif()
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" PLOVENKA_HAVE_RELR)
  if(PLOVENKA_HAVE_RELR)
    target_link_options(plovenka PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endif()
