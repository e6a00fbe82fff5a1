# The program's footprint on the user's machine. libstdc++ and libgcc are
# linked in, so that only the parts the program uses are loaded (the shared
# libstdc++ alone would add about a megabyte of resident memory and a
# millisecond of start-up). Nothing of the C library is linked in: libc and
# libm are the shared ones, so that the program uses only their public
# symbols and keeps working across the C library's updates. Unused functions
# are dropped, and the relocations of the program's own addresses are stored
# packed (DT_RELR), a few hundred bytes in place of 24 for each.
# Only the program itself is linked this way; the tests are not.
option(PLOVENKA_LEAN_LINK "Link libstdc++ and libgcc into the program" ON)

if(PLOVENKA_LEAN_LINK AND NOT PLOVENKA_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  foreach(target IN ITEMS plovenka plovenka_terminal ${PLOVENKA_LIBRARIES})
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  endforeach()
  target_link_options(plovenka PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections
                      -Wl,--as-needed)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" PLOVENKA_HAVE_RELR)
  if(PLOVENKA_HAVE_RELR)
    target_link_options(plovenka PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endif()
