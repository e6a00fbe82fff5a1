# Benchmarks (bench/): Google Benchmark of the number forms, of a whole
# scripted session and of a paste into the built program on a
# pseudo-terminal, and the pseudo-terminal bench with its yardstick program.
# Off by default; on with -DPLOVENKA_BENCH=ON (or -DBUILD_BENCHMARKS=ON).
# bench/run.sh builds and runs them all.
if(DEFINED BUILD_BENCHMARKS)
  set(_bench_default ${BUILD_BENCHMARKS})
else()
  set(_bench_default OFF)
endif()
option(PLOVENKA_BENCH "Build the benchmarks in bench/" ${_bench_default})

if(PLOVENKA_BENCH)
  find_package(benchmark REQUIRED)

  add_executable(plovenka_floor bench/floor.cpp)
  target_link_libraries(plovenka_floor PRIVATE PkgConfig::NCURSESW)

  add_executable(plovenka_pty_bench bench/pty_bench.cpp bench/pty_child.cpp)
  target_link_libraries(plovenka_pty_bench PRIVATE util)

  file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS bench/*_benchmark.cpp)
  add_executable(plovenka_benchmarks ${BENCH_SOURCES} bench/pty_child.cpp)
  target_link_libraries(plovenka_benchmarks PRIVATE plovenka_shell plovenka_scripted_terminal
                                                    benchmark::benchmark benchmark::benchmark_main util)
  # The paste benchmark runs the built program on a pseudo-terminal.
  target_compile_definitions(plovenka_benchmarks PRIVATE PLOVENKA_PROGRAM="$<TARGET_FILE:plovenka>")
  add_dependencies(plovenka_benchmarks plovenka)
endif()
