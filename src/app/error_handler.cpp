#include "app/error_handler.h"

#include <array>
#include <string>

#include "app/app.h"
#include "app/texts.h"

namespace plovenka {

namespace {

enum class Branch { MessageOnly, FileName, ConfigFile };
enum class Insert { None, FileName, FileAndPath };

struct Message {
  int code;
  std::string_view before;
  Insert insert;
  std::string_view after;
  Branch branch;
};

// The message of every known code; the name (and for 75 the run-log
// directory) stands between `before` and `after`.
constexpr std::array<Message, 18> kMessages{{
    {6, "Přetečení vnitřního zásobníku!"_cp, Insert::None, {}, Branch::MessageOnly},
    {11, "Dělení 0!"_cp, Insert::None, {}, Branch::MessageOnly},
    {25, "Chyba v hardwaru!"_cp, Insert::None, {}, Branch::MessageOnly},
    {27, "Došel papír!"_cp, Insert::None, {}, Branch::MessageOnly},
    {52, "Nedovolený název souboru "_cp, Insert::FileName, "!"_cp, Branch::FileName},
    {53, "Soubor "_cp, Insert::FileName, " nenalezen!"_cp, Branch::FileName},
    {54, "Chybný typ souboru "_cp, Insert::FileName, "!"_cp, Branch::FileName},
    {55, "Soubor "_cp, Insert::FileName, " je již otevřen!"_cp, Branch::FileName},
    {57, "Chyba v hardwaru!"_cp, Insert::None, {}, Branch::MessageOnly},
    {58, "Soubor "_cp, Insert::FileName, " již existuje!"_cp, Branch::FileName},
    {61, "Plný disk!"_cp, Insert::None, {}, Branch::MessageOnly},
    {62, "Konec souboru "_cp, Insert::FileName, "!"_cp, Branch::MessageOnly},
    {64, "Chybné jméno souboru "_cp, Insert::FileName, "!"_cp, Branch::FileName},
    {67, "Otevřeno příliš mnoho souborů!"_cp, Insert::None, {}, Branch::MessageOnly},
    {71, "Médium je nepřístupné!"_cp, Insert::None, {}, Branch::MessageOnly},
    {72, "Chyba v médiu!"_cp, Insert::None, {}, Branch::MessageOnly},
    {75, "Chyba v přístupu k souboru ("_cp, Insert::FileAndPath, ")!"_cp, Branch::MessageOnly},
    {76, "Neznámá cesta!"_cp, Insert::None, {}, Branch::MessageOnly},
}};

const Message* find(int code) {
  for (const Message& m : kMessages) {
    if (m.code == code) return &m;
  }
  return nullptr;
}

void line(App& app, std::string_view text) {
  app.con.printText(kConsole, text);
  app.con.endLine(kConsole);
}

std::string messageText(const App& app, const Message& m) {
  std::string text(m.before);
  if (m.insert == Insert::FileName) text += app.projekt.nazevSouboru;
  if (m.insert == Insert::FileAndPath) {
    text += app.projekt.nazevSouboru;
    text += ")/cestě("_cp;
    text += app.projekt.cestaTmp;
  }
  text += m.after;
  return text;
}

enum class Choice { Retry, Skip, Again };

// The retry menu; "Konec programu" ends the program here.
Choice retryMenu(App& app) {
  line(app, "1 - Zkusit znova"_cp);
  line(app, "2 - Přeskočit (POZOR: Operační systém může do restartu stát nestabilním!)"_cp);
  line(app, "3 - Konec programu"_cp);
  app.con.endLine(kConsole);
  app.con.printText(kConsole, texts::kVolba);
  const std::string choice = app.con.inputText({});
  if (choice == "1") return Choice::Retry;
  if (choice == "2") return Choice::Skip;
  if (choice == "3") app.con.endProgram();
  return Choice::Again;
}

}  // namespace

Answer ChybovaObsluha(App& app, int code) {
  Console& con = app.con;
  Projekt& p = app.projekt;
  const auto code16 = static_cast<std::int16_t>(code);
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
      line(app, messageText(app, *m));
      const Branch branch =
          code == 53 && p.nazevSouboru == "plovenka.cfg"_cp ? Branch::ConfigFile : m->branch;
      if (branch == Branch::FileName) {
        app.log.line("Nastala chyba:"_cp, code16);
        con.endLine(kConsole);
        p.nazevSouboru = con.inputText("Zadejte název souboru: "_cp);
        return Answer::Retry;
      }
      if (branch == Branch::ConfigFile) {
        con.endLine(kConsole);
        con.printText(kConsole, texts::kReinstalace);
        line(app, "!"_cp);
        con.printText(kConsole, "Aplikace "_cp);
        con.printText(kConsole, texts::kProdukt);
        line(app, " bude ukončena!"_cp);
        con.endProgram(con.screenText());
      }
      con.endLine(kConsole);
    }
    switch (retryMenu(app)) {
      case Choice::Retry:
        return Answer::Retry;
      case Choice::Skip:
        return Answer::Skip;
      case Choice::Again:
        break;
    }
  }
}

}  // namespace plovenka
