/*
 * Binds each measurement to its member of Projekt and to the texts shown around it, so that code
 * can handle them in one loop instead of naming the members. A walker takes a row, reaches the
 * number with projekt.*row.field and picks the texts its own output needs. The table is constexpr
 * and holds no measured values: those live in the Projekt that the walker works on. Row order is
 * the shared contract, and it differs from the declaration order in CalculationData, where
 * vyskaHlavy comes before delkaHlavy.
 */
#pragma once
// The twenty body measurements, in the order step 4 asks for them, which is
// also their order in the project file and in the report. Step 4, the
// project file, the report and the tests of zeroing all walk this table.

#include <array>
#include <string_view>

#include "base/cp852.h"
#include "record/projekt.h"

namespace plovenka {

// An aggregate filled by position, so a new or moved member must be matched in every row. The
// neighbouring texts share one type, and swapping two of them would still compile.
struct Measurement {
  // The members are declared in the base CalculationData; a pointer to a base member converts
  // implicitly to a pointer to a member of Projekt, so &Projekt::delkaHlavy fits here.
  float Projekt::*field;  // in metres
  // Cannot be derived from reportLabel, because Czech inflects the noun: the prompt asks for
  // "délku hlavy" where the report says "Délka hlavy".
  std::string_view prompt;
  std::string_view logCm;  // run-log text before the value typed in centimetres
  // Stored whole, since the spacing differs from row to row: delkaHlavy ends in "100 =" but
  // sirkaHlavy in "100=", and vyskaKrku has two blanks before the last dash. Building it from
  // logCm would change the log.
  std::string_view logM;   // run-log text before the value in metres
  // Set after rows 3, 5, 8, 11, 14 and 17, which gives groups of 3, 2, 3, 3, 3, 3 and 3 rows; the
  // last row leaves it false.
  bool emptyLineAfter;     // step 4 groups the rows: head, neck, trunk, arm with palm, ...
  std::string_view reportLabel;
  // Set for prumerRukyMax, delkaRuky and vyskaDlane. The blank is not part of reportLabel, so
  // whoever writes the cell must add it.
  bool reportLabelBlank;  // a few label cells of the report end with a blank before "</td>"
};

// Must equal the number of rows below. One row too many fails to compile, but a missing one leaves
// a zero-initialised last element whose null field must not be dereferenced.
inline constexpr std::size_t kPocetMer = 20;

// clang-format off
inline constexpr std::array<Measurement, kPocetMer> kMeasurements{{
    {&Projekt::delkaHlavy, "Zadejte délku hlavy [cm]"_cp,
     "Nastavení objemu člověka - Délka hlavy ="_cp,
     "Nastavení objemu člověka - Délka hlavy - dělení 100 ="_cp, false,
     "Délka hlavy"_cp, false},
    {&Projekt::sirkaHlavy, "Zadejte šířku hlavy [cm]"_cp,
     "Nastavení objemu člověka - Šířka hlavy ="_cp,
     "Nastavení objemu člověka - Šířka hlavy - dělení 100="_cp, false,
     "Šířka hlavy"_cp, false},
    {&Projekt::vyskaHlavy, "Zadejte výšku hlavy [cm]"_cp,
     "Nastavení objemu člověka - Výška hlavy ="_cp,
     "Nastavení objemu člověka - Výška hlavy - dělení 100 ="_cp, true,
     "Výška hlavy"_cp, false},
    {&Projekt::prumerKrku, "Zadejte průměr krku [cm]"_cp,
     "Nastavení objemu člověka - Průměr krku ="_cp,
     "Nastavení objemu člověka - Průměr krku - dělení 100 ="_cp, false,
     "Průměr krku"_cp, false},
    {&Projekt::vyskaKrku, "Zadejte výšku krku [cm]"_cp,
     "Nastavení objemu člověka - Výška krku ="_cp,
     "Nastavení objemu člověka - Výška krku  - dělení 100="_cp, true,
     "Výška krku"_cp, false},
    {&Projekt::vyskaTela, "Zadejte výšku těla (od konce krku k rozkroku) [cm]"_cp,
     "Nastavení objemu člověka - Výška těla ="_cp,
     "Nastavení objemu člověka - Výška těla - dělení 100="_cp, false,
     "Výška těla (od konce krku k rozkroku)"_cp, false},
    {&Projekt::sirkaTela, "Zadejte šířka těla [cm]"_cp,
     "Nastavení objemu člověka - Šířka těla ="_cp,
     "Nastavení objemu člověka - Šířka těla - dělení 100 ="_cp, false,
     "Šířka těla"_cp, false},
    {&Projekt::hloubkaTela, "Zadejte hloubku těla [cm]"_cp,
     "Nastavení objemu člověka - Hloubka těla ="_cp,
     "Nastavení objemu člověka - Hloubka těla - dělení 100 ="_cp, true,
     "Hloubka těla"_cp, false},
    {&Projekt::prumerRukyMax, "Zadejte největší rozměr průměru ruky [cm]"_cp,
     "Nastavení objemu člověka - Průměr ruky - Max ="_cp,
     "Nastavení objemu člověka - Průměr ruky - Max - dělení 100 ="_cp, false,
     "Největší rozměr průměru ruky"_cp, true},
    {&Projekt::prumerRukyMin, "Zadejte nejmenší rozměr průměru ruky [cm]"_cp,
     "Nastavení objemu člověka - Průměr ruky - Min ="_cp,
     "Nastavení objemu člověka - Průměr ruky - Min - dělení 100="_cp, false,
     "Nejmenší rozměr průměru ruky"_cp, false},
    {&Projekt::delkaRuky, "Zadejte délku ruky (od ramene k dlani) [cm]"_cp,
     "Nastavení objemu člověka - Délka ruky  ="_cp,
     "Nastavení objemu člověka - Délka ruky - dělení 100 ="_cp, true,
     "Délka ruky (od ramene k dlani)"_cp, true},
    {&Projekt::delkaDlane, "Zadejte délku dlaně [cm]"_cp,
     "Nastavení objemu člověka - Délka dlaně  ="_cp,
     "Nastavení objemu člověka - Délka dlaně - dělení 100 ="_cp, false,
     "Délka dlaně"_cp, false},
    {&Projekt::sirkaDlane, "Zadejte šířku dlaně [cm]"_cp,
     "Nastavení objemu člověka - Šířka dlaně  ="_cp,
     "Nastavení objemu člověka - Šířka dlaně - dělení 100 ="_cp, false,
     "Šířka dlaně"_cp, false},
    {&Projekt::vyskaDlane, "Zadejte výšku dlaně [cm]"_cp,
     "Nastavení objemu člověka - Výška dlaně  ="_cp,
     "Nastavení objemu člověka - Výška dlaně - dělení 100  ="_cp, true,
     "Výška dlaně"_cp, true},
    {&Projekt::prumerNohyMax, "Zadejte největší rozměr průměru nohy [cm]"_cp,
     "Nastavení objemu člověka - Průměr nohy - Max ="_cp,
     "Nastavení objemu člověka - Průměr nohy - Max - dělení 100 ="_cp, false,
     "Největší rozměr průměru nohy"_cp, false},
    {&Projekt::prumerNohyMin, "Zadejte nejmenší rozměr průměru nohy [cm]"_cp,
     "Nastavení objemu člověka - Průměr nohy - Min ="_cp,
     "Nastavení objemu člověka - Průměr nohy - Min - dělení 100 ="_cp, false,
     "Nejmenší rozměr průměru nohy"_cp, false},
    {&Projekt::delkaNohy, "Zadejte délku nohy (od rozkroku do chodidla, včetně kotníku) [cm]"_cp,
     "Nastavení objemu člověka - Délka nohy ="_cp,
     "Nastavení objemu člověka - Délka nohy - dělení 100 ="_cp, true,
     "Délka nohy (od rozkroku do chodidla, včetně kotníku)"_cp, false},
    {&Projekt::delkaChodidla, "Zadejte délku chodidla [cm]"_cp,
     "Nastavení objemu člověka - Délka chodidla ="_cp,
     "Nastavení objemu člověka - Délka chodidla - dělení 100 ="_cp, false,
     "Délka chodidla"_cp, false},
    {&Projekt::sirkaChodidla, "Zadejte šířku chodidla [cm]"_cp,
     "Nastavení objemu člověka - Šířka chodidla ="_cp,
     "Nastavení objemu člověka - Šířka chodidla - dělení 100="_cp, false,
     "Šířka chodidla"_cp, false},
    {&Projekt::vyskaChodidla, "Zadejte výšku chodidla (ke kotníku) [cm]"_cp,
     "Nastavení objemu člověka - Výška chodidla ="_cp,
     "Nastavení objemu člověka - Výška chodidla - dělení 100="_cp, false,
     "Výška chodidla (ke kotníku)"_cp, false},
}};
// clang-format on

}  // namespace plovenka
