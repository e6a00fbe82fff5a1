// What the input steps leave in the record: the preset values of the gravity
// and density menus, the twenty measurements in metres, the direct volume.

#include <gtest/gtest.h>

#include "input/steps.h"
#include "input/volume.h"
#include "support/program_run.h"

namespace plovenka::test {
namespace {

// The program's parts without start-up: the record as Nulovani leaves it,
// the run log open, and the given keys waiting.
struct Steps : ProgramRun {
  explicit Steps(std::string_view keys) : ProgramRun(keys) {
    // Turns a failure into an exception, so no answer goes back to the step, and an exception
    // nobody catches makes gtest fail the test.
    console.failures().install([](Failure& failure) -> Answer { throw failure; });
    app.log.open("plovenka.log");
  }
};

struct PresetCase {
  std::string keys;
  float stored;
};

TEST(StepsRecord, GravityChoicesStoreTheirValue) {
  const PresetCase cases[] = {
      {"1<Enter>", 9.80665f},    {"2<Enter>", 9.81f}, {"3<Enter>", 9.78f},
      {"4<Enter>", 9.83f},       {"5<Enter>", 10.0f}, {"6<Enter>-3.5<Enter>", -3.5f},
      {"6<Enter><Enter>", 0.0f},  // an empty number entry is 0
  };
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(c.keys);
    // A fresh record for every case, so a value left by the case before cannot pass for this one.
    Steps steps(c.keys);
    GravitacniZrychleni(steps.app);
    EXPECT_EQ(steps.projekt.gravitacniZrychleni, c.stored);
    EXPECT_TRUE(steps.terminal.finished());
  }
}

// Choice 5 takes the number as typed, with no scaling: 998200 stays 998200, although the first
// preset is 998.2.
TEST(StepsRecord, DensityChoicesStoreTheirValue) {
  const PresetCase cases[] = {
      {"1<Enter>", 998.2f},
      {"2<Enter>", 1000.0f},
      {"3<Enter>", 1025.0f},
      {"4<Enter>", 1105.34f},
      {"5<Enter>998200<Enter>", 998200.0f},
  };
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(c.keys);
    Steps steps(c.keys);
    HustotaKapaliny(steps.app);
    EXPECT_EQ(steps.projekt.hustotaVody, c.stored);
    EXPECT_TRUE(steps.terminal.finished());
  }
}

TEST(StepsRecord, MassIsStoredAsTyped) {
  Steps steps("-70.25<Enter>");
  HmotnostCloveka(steps.app);
  EXPECT_EQ(steps.projekt.hmotnost, -70.25f);
}

struct MeasurementCase {
  float Projekt::*field;
  // Typed in centimetres: the step divides by 100, so "10.5" is to be stored as 0.105. Zero and a
  // minus sign are accepted too.
  const char* typed;
  float metres;
};

// In the order asked.
const MeasurementCase kMeasurements[] = {
    {&Projekt::delkaHlavy, "20", 0.2f},
    {&Projekt::sirkaHlavy, "15", 0.15f},
    {&Projekt::vyskaHlavy, "25", 0.25f},
    {&Projekt::prumerKrku, "12", 0.12f},
    {&Projekt::vyskaKrku, "10", 0.1f},
    {&Projekt::vyskaTela, "60", 0.6f},
    {&Projekt::sirkaTela, "35", 0.35f},
    {&Projekt::hloubkaTela, "-22", -0.22f},
    {&Projekt::prumerRukyMax, "10.5", 0.105f},
    {&Projekt::prumerRukyMin, "6", 0.06f},
    {&Projekt::delkaRuky, "65", 0.65f},
    {&Projekt::delkaDlane, "0", 0.0f},
    {&Projekt::sirkaDlane, "9", 0.09f},
    {&Projekt::vyskaDlane, "2.5", 0.025f},
    {&Projekt::prumerNohyMax, "18", 0.18f},
    {&Projekt::prumerNohyMin, "9.25", 0.0925f},
    {&Projekt::delkaNohy, "90", 0.9f},
    {&Projekt::delkaChodidla, "26", 0.26f},
    {&Projekt::sirkaChodidla, "12345678", 123456.78f},
    {&Projekt::vyskaChodidla, "-0.5", -0.005f},
};

TEST(StepsRecord, MeasurementsAreStoredInMetres) {
  std::string keys = "1<Enter>";
  // No typed value occurs twice in the table, so two fields filled in the wrong order cannot both
  // match.
  for (const MeasurementCase& m : kMeasurements) keys += std::string(m.typed) + "<Enter>";
  Steps steps(keys);
  MenuObjem(steps.app);
  EXPECT_TRUE(steps.terminal.finished());
  for (const MeasurementCase& m : kMeasurements) {
    SCOPED_TRACE(m.typed);
    // The exact comparison holds because every typed value fits a float without rounding (12345678
    // is below 2^24 = 16777216), so a single division by 100 rounds to the same float as the
    // literal.
    EXPECT_EQ(steps.projekt.*m.field, m.metres);
  }
  // Neither the volume nor its flag changes on this path: the measurements are stored without a
  // volume being worked out from them.
  EXPECT_EQ(steps.projekt.objemCloveka, 0.0f);
  EXPECT_EQ(steps.projekt.vlastniObjem, 0.0f);
}

// The typed 0.07 is stored undivided, unlike a measurement, and the flag is itself a float that
// becomes 1.
TEST(StepsRecord, DirectVolumeSetsTheFlagAndLeavesTheMeasurements) {
  Steps steps("2<Enter>0.07<Enter>");
  MenuObjem(steps.app);
  EXPECT_TRUE(steps.terminal.finished());
  EXPECT_EQ(steps.projekt.objemCloveka, 0.07f);
  EXPECT_EQ(steps.projekt.vlastniObjem, 1.0f);
  for (const MeasurementCase& m : kMeasurements) EXPECT_EQ(steps.projekt.*m.field, 0.0f);
}

}  // namespace
}  // namespace plovenka::test
