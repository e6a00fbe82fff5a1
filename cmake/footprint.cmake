# The program's footprint on the user's machine. libstdc++ and libgcc are
# linked in, so that only the parts the program uses are loaded (the shared
# libstdc++ alone would add about a megabyte of resident memory and a
# millisecond of start-up), and libm comes from its archive after them, so
# that the program needs no libm at run time. Unused functions are dropped,
# and the relocations of the program's own addresses are stored packed
# (DT_RELR), a few hundred bytes in place of 24 for each.
# Only the program itself is linked this way; the tests are not.
option(PLOVENKA_LEAN_LINK "Link libstdc++, libgcc and libm into the program" ON)

if(PLOVENKA_LEAN_LINK AND NOT PLOVENKA_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  foreach(target IN ITEMS plovenka plovenka_curses plovenka_core)
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  endforeach()
  target_link_options(plovenka PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections
                      -Wl,--as-needed)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" PLOVENKA_HAVE_RELR)
  if(PLOVENKA_HAVE_RELR)
    target_link_options(plovenka PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
  # Archives named here land after the program's own libraries, where the
  # references of libstdc++ (fegetround, fesetround) are resolved from libm.a.
  find_library(PLOVENKA_LIBM_ARCHIVE NAMES libm.a)
  if(PLOVENKA_LIBM_ARCHIVE)
    set_property(TARGET plovenka PROPERTY PLOVENKA_LEAN_LINK ON)
    set(_lean_archives -Wl,-Bstatic stdc++ -Wl,-Bdynamic ${PLOVENKA_LIBM_ARCHIVE})
    target_link_libraries(plovenka_core
                          INTERFACE "$<$<BOOL:$<TARGET_PROPERTY:PLOVENKA_LEAN_LINK>>:${_lean_archives}>")
  endif()
endif()
