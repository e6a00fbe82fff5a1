# libFuzzer targets (fuzz/*_fuzz.cpp), built only with clang and only when
# PLOVENKA_FUZZ is on, best in a build directory of their own:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DPLOVENKA_FUZZ=ON -DBUILD_TESTING=OFF
#   cmake --build build-fuzz --target plovenka_fuzz
# The whole program library is then built with the fuzzer's coverage hooks and
# with AddressSanitizer and UndefinedBehaviorSanitizer, every finding fatal.

option(PLOVENKA_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(PLOVENKA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PLOVENKA_FUZZ needs clang (configure with CXX=clang++)")
  endif()
  set(fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  foreach(lib ${PLOVENKA_LIBRARIES} plovenka_terminal plovenka_scripted_terminal)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${fuzz_sanitizers})
  endforeach()
  # The program itself is still linkable in this build directory.
  target_link_options(plovenka PRIVATE ${fuzz_sanitizers})

  add_custom_target(plovenka_fuzz)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  foreach(source IN LISTS fuzz_sources)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer ${fuzz_sanitizers})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer ${fuzz_sanitizers})
    target_link_libraries(${name} PRIVATE plovenka_shell plovenka_scripted_terminal)
    add_dependencies(plovenka_fuzz ${name})
  endforeach()
endif()
