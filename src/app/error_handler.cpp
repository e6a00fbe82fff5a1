#include "app/error_handler.h"

#include <array>
#include <string>

#include "app/app.h"
#include "app/menu.h"
#include "app/print.h"
#include "app/texts.h"

namespace plovenka {

namespace {

enum class Branch { MessageOnly, FileName, ConfigFile };
enum class Insert { None, FileName, FileAndPath };

using enum FailureCode;

struct Message {
  FailureCode code;
  std::string_view before;
  Insert insert;
  std::string_view after;
  Branch branch;
};

// The message of every known code; the name (and for 75 the run-log
// directory) stands between `before` and `after`.
constexpr std::array<Message, 18> kMessages{{
    {Overflow, "Přetečení vnitřního zásobníku!"_cp, Insert::None, {}, Branch::MessageOnly},
    {DivisionByZero, "Dělení 0!"_cp, Insert::None, {}, Branch::MessageOnly},
    {DeviceFault, "Chyba v hardwaru!"_cp, Insert::None, {}, Branch::MessageOnly},
    {OutOfPaper, "Došel papír!"_cp, Insert::None, {}, Branch::MessageOnly},
    {BadFileNameOrNumber, "Nedovolený název souboru "_cp, Insert::FileName, "!"_cp,
     Branch::FileName},
    {FileNotFound, "Soubor "_cp, Insert::FileName, " nenalezen!"_cp, Branch::FileName},
    {BadFileMode, "Chybný typ souboru "_cp, Insert::FileName, "!"_cp, Branch::FileName},
    {FileAlreadyOpen, "Soubor "_cp, Insert::FileName, " je již otevřen!"_cp, Branch::FileName},
    {DeviceIoError, "Chyba v hardwaru!"_cp, Insert::None, {}, Branch::MessageOnly},
    {FileAlreadyExists, "Soubor "_cp, Insert::FileName, " již existuje!"_cp, Branch::FileName},
    {DiskFull, "Plný disk!"_cp, Insert::None, {}, Branch::MessageOnly},
    {InputPastEndOfFile, "Konec souboru "_cp, Insert::FileName, "!"_cp, Branch::MessageOnly},
    {BadFileName, "Chybné jméno souboru "_cp, Insert::FileName, "!"_cp, Branch::FileName},
    {TooManyFiles, "Otevřeno příliš mnoho souborů!"_cp, Insert::None, {}, Branch::MessageOnly},
    {DiskNotReady, "Médium je nepřístupné!"_cp, Insert::None, {}, Branch::MessageOnly},
    {DiskMediaError, "Chyba v médiu!"_cp, Insert::None, {}, Branch::MessageOnly},
    {PathFileAccessError, "Chyba v přístupu k souboru ("_cp, Insert::FileAndPath, ")!"_cp,
     Branch::MessageOnly},
    {PathNotFound, "Neznámá cesta!"_cp, Insert::None, {}, Branch::MessageOnly},
}};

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

enum class Choice { Retry, Skip, End };

constexpr MenuItem<Choice> kRetryMenu[] = {
    {"Zkusit znova"_cp, {}, false, {}, Choice::Retry},
    {"Přeskočit (POZOR: Operační systém může do restartu stát nestabilním!)"_cp,
     {},
     false,
     {},
     Choice::Skip},
    {"Konec programu"_cp, {}, true, {}, Choice::End},
};

// "Volba" without a colon; nothing of this menu goes to the run log.
constexpr MenuPrompt kRetryPrompt{false, false, {}};

}  // namespace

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
      con.printText(kConsole, texts::kProdukt);
      con.printText(kConsole, " nastala neznámá chyba. Kód chyby:"_cp);
      con.printInteger(kConsole, code16);
      con.endLine(kConsole);
      line(app,
           std::string("Pokud se chyba opakuje, pošlete prosím soubor plovenka.log autorovi ("_cp) +
               texts::kontaktEmail() + std::string(") na rozbor."_cp));
      con.endLine(kConsole);
    } else {
      line(app, messageText(app, failure, *m));
      const Branch branch = code == FileNotFound && failure.kind == FileKind::Configuration
                                ? Branch::ConfigFile
                                : m->branch;
      if (branch == Branch::FileName) {
        app.log.line("Nastala chyba:"_cp, code16);
        con.endLine(kConsole);
        failure.file = con.inputText("Zadejte název souboru: "_cp);
        return Answer::Retry;
      }
      if (branch == Branch::ConfigFile) {
        con.endLine(kConsole);
        con.printText(kConsole, texts::kReinstalace);
        line(app, "!"_cp);
        con.printText(kConsole, "Aplikace "_cp);
        con.printText(kConsole, texts::kProdukt);
        line(app, " bude ukončena!"_cp);
        con.endProgram(con.screenText(), EndReason::Failure);
      }
      con.endLine(kConsole);
    }
    // A choice of no item starts the handler over.
    if (const auto choice = chooseFrom<Choice>(app, kRetryMenu, kRetryPrompt)) {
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
