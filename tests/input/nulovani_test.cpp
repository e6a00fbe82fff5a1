// Nulovani clears the project data and keeps the settings, the file names
// and the verdict colours.

#include "input/nulovani.h"

#include <gtest/gtest.h>

#include "support/program_run.h"

namespace plovenka::test {
namespace {

// One row of the table that drives the test. The pointer to member lets a single loop both fill
// and check the field, and the name identifies it in a failure message.
struct FloatField {
  float Projekt::*field;
  const char* name;
  // True if Nulovani must set the field to zero, false if the value from before the call must
  // survive.
  bool cleared;
};

// Every float of the record, in declared order.
const FloatField kFloats[] = {
    {&Projekt::barvaTextu, "barvaTextu", false},
    {&Projekt::vyskaHlavy, "vyskaHlavy", true},
    {&Projekt::delkaHlavy, "delkaHlavy", true},
    {&Projekt::sirkaHlavy, "sirkaHlavy", true},
    {&Projekt::prumerKrku, "prumerKrku", true},
    {&Projekt::vyskaKrku, "vyskaKrku", true},
    {&Projekt::vyskaTela, "vyskaTela", true},
    {&Projekt::sirkaTela, "sirkaTela", true},
    {&Projekt::hloubkaTela, "hloubkaTela", true},
    {&Projekt::prumerRukyMax, "prumerRukyMax", true},
    {&Projekt::prumerRukyMin, "prumerRukyMin", true},
    {&Projekt::delkaRuky, "delkaRuky", true},
    {&Projekt::delkaDlane, "delkaDlane", true},
    {&Projekt::sirkaDlane, "sirkaDlane", true},
    {&Projekt::vyskaDlane, "vyskaDlane", true},
    {&Projekt::prumerNohyMax, "prumerNohyMax", true},
    {&Projekt::prumerNohyMin, "prumerNohyMin", true},
    {&Projekt::delkaNohy, "delkaNohy", true},
    {&Projekt::delkaChodidla, "delkaChodidla", true},
    {&Projekt::sirkaChodidla, "sirkaChodidla", true},
    {&Projekt::vyskaChodidla, "vyskaChodidla", true},
    {&Projekt::plochaHlavy, "plochaHlavy", true},
    {&Projekt::objemHlavy, "objemHlavy", true},
    {&Projekt::objemKrku, "objemKrku", true},
    {&Projekt::objemTela, "objemTela", true},
    {&Projekt::plochaDlane, "plochaDlane", true},
    {&Projekt::prumerRuky, "prumerRuky", true},
    {&Projekt::objemRukou, "objemRukou", true},
    {&Projekt::objemRuky, "objemRuky", true},
    {&Projekt::prumerNohy, "prumerNohy", true},
    {&Projekt::plochaChodidla, "plochaChodidla", true},
    {&Projekt::plochaNohy, "plochaNohy", true},
    {&Projekt::objemNohou, "objemNohou", true},
    {&Projekt::objemNohy, "objemNohy", true},
    {&Projekt::objemCloveka, "objemCloveka", true},
    {&Projekt::vlastniObjem, "vlastniObjem", true},
    {&Projekt::vyskaCloveka, "vyskaCloveka", true},
    {&Projekt::hustotaCloveka, "hustotaCloveka", true},
    {&Projekt::zaokrouhlovana, "zaokrouhlovana", true},
    {&Projekt::zaloha, "zaloha", false},
    {&Projekt::mazatLog, "mazatLog", false},
    {&Projekt::hustotaVody, "hustotaVody", true},
    {&Projekt::hmotnost, "hmotnost", true},
    {&Projekt::gravitacniZrychleni, "gravitacniZrychleni", true},
    {&Projekt::silaGravitacni, "silaGravitacni", true},
    {&Projekt::silaVztlakova, "silaVztlakova", true},
    {&Projekt::rozdilSil, "rozdilSil", true},
    {&Projekt::barvaVerdiktuKod, "barvaVerdiktuKod", false},
};

// The same for the text fields, where cleared means empty.
struct TextField {
  std::string Projekt::*field;
  // Serves twice: as the label in a failure message and as the marker text stored in the field
  // before the call.
  const char* name;
  bool cleared;
};

const TextField kTexts[] = {
    {&Projekt::zalozniNazev, "zalozniNazev", false},   {&Projekt::verdikt, "verdikt", true},
    {&Projekt::nazevSouboru, "nazevSouboru", false},   {&Projekt::cestaTmp, "cestaTmp", false},
    {&Projekt::barvaVerdiktu, "barvaVerdiktu", false},
};

TEST(Nulovani, ClearsTheProjectDataAndKeepsSettingsNamesAndVerdictColours) {
  ProgramRun run("");
  // Nulovani is called directly here, without a program start, so the test opens the log that the
  // last check reads.
  run.app.log.open("plovenka.log");
  Projekt& p = run.projekt;
  float marker = 0;
  // Every field gets a different non-zero value: 1.5, 3, 4.5 and so on, all exact in a float. A
  // field that was never cleared, or that took over the value of another, cannot pass by chance.
  for (const FloatField& f : kFloats) p.*f.field = marker += 1.5f;
  for (const TextField& t : kTexts) p.*t.field = t.name;

  Nulovani(run.app);

  // The markers are counted again from the start and are not stored anywhere, so both loops must
  // go through the table in the same order.
  marker = 0;
  for (const FloatField& f : kFloats) {
    // Advances for cleared fields too, or the later ones would be out of step. The third row,
    // delkaHlavy, held 4.5 and must now be 0, while zaloha, the fortieth, must still hold 60.
    marker += 1.5f;
    EXPECT_EQ(p.*f.field, f.cleared ? 0.0f : marker) << f.name;
  }
  // The comparison is by content, as the field is a std::string. A kept field must still hold its
  // own name, which also shows that no two texts were exchanged.
  for (const TextField& t : kTexts) EXPECT_EQ(p.*t.field, t.cleared ? "" : t.name) << t.name;
  // Closes the log before it is read back, so that no line is still waiting in a buffer.
  run.console.closeAllFiles();
  expectLines(run.log(),
              {"Procedura - Nulování", "Začátek - Nulování proměn", "Konec - Nulování proměn"});
}

}  // namespace
}  // namespace plovenka::test
