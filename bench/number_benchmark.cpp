// The number text form against snprintf("%.7g"), and the number input
// against strtof, on the values of a worked calculation.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "text/number_input.h"
#include "text/number_text.h"

namespace {

// Both formatting benchmarks run over this list, so their times cover the same mix of magnitudes,
// signs and digit counts.
constexpr std::array<float, 16> kValues = {
    70.0f,      9.81f,      998.2f, 0.15f,     0.0075f,    1.130973e-02f, 0.042f, 3.753257e-03f,
    0.0284936f, 0.0866311f, 686.7f, 848.3214f, -161.6213f, 808.0239f,     1e7f,   -0.5f};

// Input for both readers: plain decimals, a leading dot, a minus sign and signed exponents with a
// capital E.
constexpr std::array<const char*, 16> kTyped = {
    "70", "9.81",     "998.2", ".15",      ".0075",     "1.130973E-02", ".042",  "3.753257E-03",
    "20", ".0866311", "686.7", "848.3214", "-161.6213", "808.0239",     "1E+07", "2.5"};

void BM_numberText(benchmark::State& state) {
  for (auto _ : state) {
    for (float v : kValues) benchmark::DoNotOptimize(plovenka::numberText(v));
  }
  // One pass converts the whole array, so 1000 iterations count as 16000 items and the rate is per
  // number.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues.size()));
}
BENCHMARK(BM_numberText);

void BM_snprintf_7g(benchmark::State& state) {
  char buf[32];
  for (auto _ : state) {
    for (float v : kValues) {
      benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v)));
      // The value kept above is only the returned length. This makes the compiler treat buf as
      // read, so the writing of the text is kept as well.
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues.size()));
}
BENCHMARK(BM_snprintf_7g);

void BM_readNumberEntry(benchmark::State& state) {
  for (auto _ : state) {
    for (const char* t : kTyped) benchmark::DoNotOptimize(plovenka::readNumberEntry(t));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTyped.size()));
}
BENCHMARK(BM_readNumberEntry);

void BM_strtof(benchmark::State& state) {
  for (auto _ : state) {
    // DoNotOptimize holds the result; an unused conversion could otherwise be dropped from the
    // loop.
    for (const char* t : kTyped) benchmark::DoNotOptimize(std::strtof(t, nullptr));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTyped.size()));
}
BENCHMARK(BM_strtof);

}  // namespace
