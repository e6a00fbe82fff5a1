#include "files/project_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/print.h"
#include "app/screens.h"
#include "app/texts.h"
#include "files/file_name_prompt.h"
#include "record/measurements.h"

namespace plovenka {

namespace {

constexpr int kChannel = 1;

// The lines of a project file, in order: the three inputs of steps 1 to 3,
// the twenty measurements in the order step 4 asks for them, the body volume.
constexpr std::size_t kFirstMeasurement = 3;  // lines 4 to 23 hold the measurements
constexpr std::array<float Projekt::*, 24> fileFields() {
  std::array<float Projekt::*, 24> fields{&Projekt::hmotnost, &Projekt::gravitacniZrychleni,
                                          &Projekt::hustotaVody};
  for (std::size_t i = 0; i < kMeasurementCount; ++i) {
    fields[kFirstMeasurement + i] = kMeasurements[i].field;
  }
  fields[kFirstMeasurement + kMeasurementCount] = &Projekt::objemCloveka;
  return fields;
}
constexpr auto kFileFields = fileFields();

// With the backup on, the typed name gets that of its copy too.
constexpr std::string_view kBackupExtension = ".bak"_cp;

constexpr std::string_view kNamePrompt = "Zadejte název souboru projektu (BEZ přípony)"_cp;

enum class SaveAnswer { Yes, No };

struct SaveReply {
  std::string_view text;
  SaveAnswer answer;
};

// The answers of the save question, compared exactly; anything else is wrong.
constexpr std::array<SaveReply, 6> kSaveReplies{{
    {.text = "a"_cp, .answer = SaveAnswer::Yes},
    {.text = "A"_cp, .answer = SaveAnswer::Yes},
    {.text = "y"_cp, .answer = SaveAnswer::Yes},
    {.text = "Y"_cp, .answer = SaveAnswer::Yes},
    {.text = "n"_cp, .answer = SaveAnswer::No},
    {.text = "N"_cp, .answer = SaveAnswer::No},
}};

// Asks until the answer is one of the table's; every wrong answer starts the
// dialog again from its first log line and a cleared screen.
SaveAnswer askToSave(App& app) {
  for (;;) {
    app.log.line("Procedura - Uložit do souboru"_cp);
    Tapeta(app);
    app.log.line("Otázka uložit zadané hodnoty"_cp);
    app.con.printText(kConsole, "Uložit projekt (a/n)"_cp);
    const std::string answer = app.con.inputText({});
    app.con.endLine(kConsole);
    const auto found = std::find_if(kSaveReplies.begin(), kSaveReplies.end(),
                                    [&](const SaveReply& r) { return r.text == answer; });
    if (found != kSaveReplies.end()) return found->answer;
    app.log.line("Otázka uložit zadaná hodnoty - Špatná volba"_cp);
  }
}

// One pass of the save: the 24 values to the file `nazevSouboru` and to the run log.
void writeFile(App& app) {
  Projekt& p = app.projekt;
  app.log.line("Vytváření souboru "_cp, p.nazevSouboru);
  // A skipped open skips the rest of the file; the close says it was not written.
  static_cast<void>(
      app.con.openFile(p.nazevSouboru, kChannel, FileMode::Output, FileKind::Project));
  app.log.line("Začátek - Zapisování do souboru "_cp, p.nazevSouboru);
  for (float Projekt::*field : kFileFields) {
    app.con.printNumber(kChannel, p.*field);
    app.con.endLine(kChannel);
    app.log.line(p.*field);
  }
  if (!app.con.closeFile(kChannel)) app.log.line("Soubor "_cp, p.nazevSouboru, " nebyl zapsán"_cp);
  app.log.line("Konec - zapisování do souboru "_cp, p.nazevSouboru);
}

// A project saved right after a directly typed volume holds twenty zero
// measurements and that volume. The flag is not in the file, so it is set
// again here; otherwise the calculation would replace the volume by the 0 it
// computes from the zero measurements.
void restoreDirectVolume(Projekt& p) {
  const auto first = kFileFields.begin() + kFirstMeasurement;
  const bool noMeasurements = std::all_of(first, first + kMeasurementCount,
                                          [&](float Projekt::*field) { return p.*field == 0.0f; });
  if (noMeasurements && p.objemCloveka != 0.0f) p.vlastniObjem = 1;
}

}  // namespace

void UlozitDoSouboru(App& app) {
  Projekt& p = app.projekt;
  if (askToSave(app) == SaveAnswer::No) {
    app.log.line("Otázka uložit zadaná hodnoty - Ne"_cp);
    return;
  }
  app.log.line("Otázka uložit projekt - Ano"_cp);
  line(app, texts::kPathHint1);
  line(app, texts::kPathHint2);
  app.con.endLine(kConsole);
  p.nazevSouboru = askShortName(app, kNamePrompt);
  p.zalozniNazev = p.nazevSouboru;

  p.nazevSouboru += kProjectExtension;
  writeFile(app);
  if (p.zaloha == 0) return;

  p.zalozniNazev += kBackupExtension;
  p.nazevSouboru = p.zalozniNazev;
  writeFile(app);
}

void NacistZeSouboru(App& app) {
  Projekt& p = app.projekt;
  app.log.line("Procedura - Načíst ze souboru"_cp);
  Tapeta(app);
  line(app, "Otevření uloženého projektu"_cp);
  app.con.endLine(kConsole);
  p.nazevSouboru = askShortName(app, kNamePrompt);
  p.nazevSouboru += kProjectExtension;

  app.log.line("Otevírání souboru "_cp, p.nazevSouboru);
  static_cast<void>(app.con.openFile(p.nazevSouboru, kChannel, FileMode::Input, FileKind::Project));
  app.log.line("Začátek - Čtení ze souboru "_cp, p.nazevSouboru);
  for (float Projekt::*field : kFileFields) {
    static_cast<void>(app.con.readNumberField(kChannel, p.*field));  // skipped: the value stays
    app.log.line(p.*field);
  }
  restoreDirectVolume(p);
  if (!app.con.closeFile(kChannel)) app.log.line("Soubor "_cp, p.nazevSouboru, " nebyl načten"_cp);
  app.log.line("Konec - Čtení ze souboru "_cp, p.nazevSouboru);
}

}  // namespace plovenka
