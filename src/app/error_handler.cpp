/*
 * Explains a failure on the screen and settles how the run goes on. The code is looked up in a
 * fixed table whose row gives the wording and the branch to follow; a code without a row gets a
 * general text. Control then goes one of three ways: a new file name is asked for and the
 * operation retried, the program ends, or a menu lets the user retry, skip or end. A new name
 * travels back in the caller's Failure, beside the returned Answer.
 */
#include "app/error_handler.h"

#include <array>
#include <string>

#include "app/app.h"
#include "app/menu.h"
#include "app/print.h"
#include "app/texts.h"

namespace plovenka {

namespace {

// What follows the message. No table row holds ConfigFile: ChybovaObsluha picks it at run time
// from the kind of the file.
enum class Branch { MessageOnly, FileName, ConfigFile };
enum class Insert { None, FileName, FileAndPath };

using enum FailureCode;

// A row that names no file and offers no new name gives only `code` and `before`.
struct Message {
  FailureCode code;
  std::string_view before;
  Insert insert = Insert::None;
  std::string_view after{};
  // Independent of `insert`: InputPastEndOfFile names its file but keeps MessageOnly, so it leads
  // to the retry menu and not to the question for a new name.
  Branch branch = Branch::MessageOnly;
};

// The message of every known code; the name (and for 75 the run-log
// directory) stands between `before` and `after`.
constexpr std::array<Message, 18> kMessages{{
    {.code = Overflow, .before = "Přetečení vnitřního zásobníku!"_cp},
    {.code = DivisionByZero, .before = "Dělení 0!"_cp},
    {.code = DeviceFault, .before = "Chyba v hardwaru!"_cp},
    {.code = OutOfPaper, .before = "Došel papír!"_cp},
    {.code = BadFileNameOrNumber,
     .before = "Nedovolený název souboru "_cp,
     .insert = Insert::FileName,
     .after = "!"_cp,
     .branch = Branch::FileName},
    {.code = FileNotFound,
     .before = "Soubor "_cp,
     .insert = Insert::FileName,
     .after = " nenalezen!"_cp,
     .branch = Branch::FileName},
    {.code = BadFileMode,
     .before = "Chybný typ souboru "_cp,
     .insert = Insert::FileName,
     .after = "!"_cp,
     .branch = Branch::FileName},
    {.code = FileAlreadyOpen,
     .before = "Soubor "_cp,
     .insert = Insert::FileName,
     .after = " je již otevřen!"_cp,
     .branch = Branch::FileName},
    {.code = DeviceIoError, .before = "Chyba v hardwaru!"_cp},
    {.code = FileAlreadyExists,
     .before = "Soubor "_cp,
     .insert = Insert::FileName,
     .after = " již existuje!"_cp,
     .branch = Branch::FileName},
    {.code = DiskFull, .before = "Plný disk!"_cp},
    {.code = InputPastEndOfFile,
     .before = "Konec souboru "_cp,
     .insert = Insert::FileName,
     .after = "!"_cp},
    {.code = BadFileName,
     .before = "Chybné jméno souboru "_cp,
     .insert = Insert::FileName,
     .after = "!"_cp,
     .branch = Branch::FileName},
    {.code = TooManyFiles, .before = "Otevřeno příliš mnoho souborů!"_cp},
    {.code = DiskNotReady, .before = "Médium je nepřístupné!"_cp},
    {.code = DiskMediaError, .before = "Chyba v médiu!"_cp},
    {.code = PathFileAccessError,
     .before = "Chyba v přístupu k souboru ("_cp,
     .insert = Insert::FileAndPath,
     .after = ")!"_cp},
    {.code = PathNotFound, .before = "Neznámá cesta!"_cp},
}};

// Linear search, where the first row with the code wins. The result points into the constant
// table, so it stays valid; nullptr means a code without a row, which the caller must handle.
const Message* find(FailureCode code) {
  for (const Message& m : kMessages) {
    if (m.code == code) return &m;
  }
  return nullptr;
}

std::string messageText(const App& app, const Failure& failure, const Message& m) {
  std::string text(m.before);
  if (m.insert == Insert::FileName) text += failure.file;
  if (m.insert == Insert::FileAndPath) {
    text += failure.file;
    text += ")/cestě("_cp;
    text += app.projekt.cestaTmp;
  }
  text += m.after;
  return text;
}

// Retry and Skip turn into an Answer; End has none, because it ends the program inside the
// handler.
enum class Choice { Retry, Skip, End };

// The position in the table is the number the user types: 1 retries, 2 skips, 3 ends. Moving a row
// changes its number but not its action.
constexpr MenuItem<Choice> kRetryMenu[] = {
    {.text = "Zkusit znova"_cp,
     .tail = {},
     .emptyLineAfter = false,
     .log = {},
     .action = Choice::Retry},
    {.text = "Přeskočit (POZOR: Operační systém může do restartu stát nestabilním!)"_cp,
     .tail = {},
     .emptyLineAfter = false,
     .log = {},
     .action = Choice::Skip},
    {.text = "Konec programu"_cp,
     .tail = {},
     .emptyLineAfter = true,
     .log = {},
     .action = Choice::End},
};

// "Volba" without a colon; nothing of this menu goes to the run log.
constexpr MenuPrompt kRetryPrompt{.colon = false, .emptyLineAfter = false, .wrongLog = {}};

}  // namespace

// Each pass prints the whole explanation again, so a wrong menu choice shows the message anew. The
// code is taken once, before the loop; `failure.file` changes just on the way out with a new name.
Answer ChybovaObsluha(App& app, Failure& failure) {
  Console& con = app.con;
  const FailureCode code = failure.code;
  const std::int16_t code16 = number(code);
  for (;;) {
    con.printText(kConsole, "Číslo chyby: "_cp);
    con.printInteger(kConsole, code16);
    con.endLine(kConsole);

    const Message* m = find(code);
    if (m == nullptr) {
      con.printText(kConsole, "V aplikaci "_cp);
      con.printText(kConsole, texts::kProductName);
      con.printText(kConsole, " nastala neznámá chyba. Kód chyby:"_cp);
      con.printInteger(kConsole, code16);
      con.endLine(kConsole);
      line(app,
           std::string("Pokud se chyba opakuje, pošlete prosím soubor plovenka.log autorovi ("_cp) +
               texts::kontaktEmail() + std::string(") na rozbor."_cp));
      con.endLine(kConsole);
    } else {
      line(app, messageText(app, failure, *m));
      // A missing file normally leads to the question for another name. When the missing file is
      // the configuration, this overrides the row's FileName branch, so the program ends instead.
      const Branch branch = code == FileNotFound && failure.kind == FileKind::Configuration
                                ? Branch::ConfigFile
                                : m->branch;
      if (branch == Branch::FileName) {
        // Harmless when the run log's own open is what failed: the log writes nothing while its
        // channel is not open.
        app.log.line("Nastala chyba:"_cp, code16);
        con.endLine(kConsole);
        // The name is passed on as typed, without a check here; a bad one shows up when the
        // retried operation fails again.
        failure.file = con.inputText("Zadejte název souboru: "_cp);
        return Answer::Retry;
      }
      if (branch == Branch::ConfigFile) {
        con.endLine(kConsole);
        con.printText(kConsole, texts::kReinstall);
        line(app, "!"_cp);
        con.printText(kConsole, "Aplikace "_cp);
        con.printText(kConsole, texts::kProductName);
        line(app, " bude ukončena!"_cp);
        // The screen text is fetched after the lines above are printed, so they have to stay
        // before this call.
        con.endProgram(con.screenText(), EndReason::Failure);
      }
      con.endLine(kConsole);
    }
    // A choice of no item starts the handler over.
    if (const auto choice = chooseFrom<Choice>(app, kRetryMenu, kRetryPrompt)) {
      // The End case has no return: it relies on endProgram not coming back, or the loop would
      // start over.
      switch (*choice) {
        case Choice::Retry:
          return Answer::Retry;
        case Choice::Skip:
          return Answer::Skip;
        case Choice::End:
          con.endProgram();
      }
    }
  }
}

}  // namespace plovenka
