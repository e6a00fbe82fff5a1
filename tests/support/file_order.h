#pragma once
// The fields of a project file in the order of its lines, written out here
// once, apart from the program's own table of measurements: the tests' check
// of that table.

#include <array>

#include "record/projekt.h"

namespace plovenka::test {

inline constexpr std::array<float Projekt::*, 24> kFileOrder{
    &Projekt::hmotnost,      &Projekt::gravitacniZrychleni, &Projekt::hustotaVody,
    &Projekt::delkaHlavy,    &Projekt::sirkaHlavy,          &Projekt::vyskaHlavy,
    &Projekt::prumerKrku,    &Projekt::vyskaKrku,           &Projekt::vyskaTela,
    &Projekt::sirkaTela,     &Projekt::hloubkaTela,         &Projekt::prumerRukyMax,
    &Projekt::prumerRukyMin, &Projekt::delkaRuky,           &Projekt::delkaDlane,
    &Projekt::sirkaDlane,    &Projekt::vyskaDlane,          &Projekt::prumerNohyMax,
    &Projekt::prumerNohyMin, &Projekt::delkaNohy,           &Projekt::delkaChodidla,
    &Projekt::sirkaChodidla, &Projekt::vyskaChodidla,       &Projekt::objemCloveka,
};

// Lines 4 to 23: the twenty measurements, in the order step 4 asks for them.
inline constexpr std::size_t kFirstMeasurement = 3;
inline constexpr std::size_t kMeasurementCount = 20;

// The twenty measurements alone, in that order.
constexpr std::array<float Projekt::*, kMeasurementCount> measurementFields() {
  std::array<float Projekt::*, kMeasurementCount> fields{};
  for (std::size_t i = 0; i < kMeasurementCount; ++i) fields[i] = kFileOrder[kFirstMeasurement + i];
  return fields;
}

}  // namespace plovenka::test
