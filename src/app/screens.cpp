/*
 * Draws the fixed screens and writes their steps to the run log. Tapeta clears the screen and
 * prints the header, and the splash, About and end screens call it first and then place their own
 * text by row and column on a width of 80. They finish in StiskKlavesy, which holds the screen
 * until a key comes. The text colour comes from the shared record, so that has to be filled in
 * before anything is drawn. Konec also closes the log and ends the program.
 */
#include "app/screens.h"

#include <string>

#include "app/app.h"
#include "app/print.h"
#include "app/texts.h"
#include "text/arithmetic.h"

namespace plovenka {

namespace {

constexpr int kBlue = 1;
constexpr int kLightBlue = 9;
constexpr int kLightCyan = 11;
constexpr int kBrightWhite = 15;

// Gives a foreground alone; the background is passed as nullopt. The colour holds until the next
// change, so callers go back with normalColour.
void colour(App& app, int fg) {
  app.con.setColours(fg, std::nullopt);
}

// The web address and the e-mail address stand out in bright white.
void highlighted(App& app, std::string_view text) {
  colour(app, kBrightWhite);
  app.con.printText(kConsole, text);
  // Goes back to the normal colour, not to the one before the call, so a caller printing in
  // another colour must set it again.
  normalColour(app);
}

// Column at which a text of `length` characters is centred on the row.
int centred(std::size_t length) {
  // A length of 20 gives 40 - 10 = 30, so the text fills columns 30 to 49. Lengths up to 78 keep
  // the result at 1 or more; 80 would give column 0, left of the screen.
  return 40 - roundToInt16(Wide{length} / 2);
}

}  // namespace

void normalColour(App& app) {
  // `barvaTextu` is rounded to a whole colour number here; startUp sets it to 7.
  app.con.setColours(roundToInt16(app.projekt.barvaTextu), std::nullopt);
}

void Tapeta(App& app) {
  Console& con = app.con;
  app.log.line("Procedura - Tapeta"_cp);
  app.log.line("Začátek - tapeta"_cp);
  // Both colours are set ahead of clearScreen, so that the cleared screen can take the blue
  // background.
  con.setColours(std::nullopt, kBlue);
  con.setColours(app.projekt.barvaTextu, std::nullopt);
  con.clearScreen();

  colour(app, kLightCyan);
  con.printText(kConsole, texts::kProductName);
  normalColour(app);
  con.printText(kConsole, " "_cp);
  con.printText(kConsole, texts::kVersion);
  con.printText(kConsole, " ("_cp);
  highlighted(app, texts::webAdresa());
  line(app, ")"_cp);

  constexpr std::string_view kBuildDateLabel = "Datum kompilace"_cp;
  // The ": " printed between label and date is the reason for 79 and not 81. With a label of 15
  // and a date of 10 characters the start is 79 - 25 = 54, and the 27 characters end in column 80.
  con.moveCursor(1, 79 - static_cast<int>(texts::kBuildDate.size() + kBuildDateLabel.size()));
  con.printText(kConsole, kBuildDateLabel);
  con.printText(kConsole, ": "_cp);
  line(app, texts::kBuildDate);

  con.printText(kConsole, "Programoval"_cp);
  con.printText(kConsole, ": "_cp);
  con.printText(kConsole, texts::kAuthor);
  con.printText(kConsole, " ("_cp);
  highlighted(app, texts::kontaktEmail());
  line(app, ")"_cp);

  constexpr std::string_view kBreakHint = "CTRL + PAUSE = Konec aplikace"_cp;
  // Right-aligned as well: 29 characters start in column 81 - 29 = 52 and end in column 80.
  con.moveCursor(2, 81 - static_cast<int>(kBreakHint.size()));
  line(app, kBreakHint);

  repeat(app, "="_cp, 80);
  con.endLine(kConsole);
  app.log.line("Konec - tapeta"_cp);
}

void SplashScreen(App& app) {
  Console& con = app.con;
  app.log.line("Procedura - Splash screen"_cp);
  app.log.line("Začátek - Splash screen"_cp);
  Tapeta(app);
  emptyLines(app, 2);

  con.moveCursor(6, 31);
  line(app, "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█"_cp);
  con.moveCursor(7, 31);
  // The row is printed in three parts because the name has its own colour. The parts are 2 + 15 +
  // 2 = 19 characters, columns 31 to 49, and must stay as wide as the box edges above and below.
  con.printText(kConsole, "█ "_cp);
  colour(app, kLightBlue);
  con.printText(kConsole, "P L O V E N K A"_cp);
  normalColour(app);
  line(app, " █"_cp);
  con.moveCursor(8, 31);
  line(app, "█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█"_cp);
  emptyLines(app, 1);

  con.moveCursor(10, 35);
  con.printText(kConsole, "Verze"_cp);
  con.printText(kConsole, ": "_cp);
  line(app, texts::kVersion);
  emptyLines(app, 2);

  constexpr std::string_view kDescription =
      "Po zadání fyziometrických dat aplikace vypočte zda daný člověk může plavat"_cp;
  // The full stop is printed separately and not counted in the centring.
  con.moveCursor(13, centred(kDescription.size()));
  con.printText(kConsole, kDescription);
  line(app, "."_cp);
  emptyLines(app, 2);
  emptyLines(app, 1);  // row 16 is kept empty
  emptyLines(app, 2);

  con.printText(kConsole, "Věnování"_cp);
  con.printText(kConsole, ": "_cp);
  colour(app, kLightCyan);
  con.printText(kConsole, "Všem hezkým ženám a dívkám, kterým Bůh nadělil schopnost plavat"_cp);
  line(app, "."_cp);
  normalColour(app);
  // Logged before the wait for a key, so the lines of StiskKlavesy follow this one in the log.
  app.log.line("Konec - Splash screen"_cp);
  emptyLines(app, 3);
  StiskKlavesy(app);
}

void About(App& app) {
  Console& con = app.con;
  app.log.line("Procedura - About"_cp);
  Tapeta(app);
  line(app, texts::kAboutTitle);
  emptyLines(app, 1);

  struct Column {
    std::string_view heading;
    int column;
    int nickColumn;
  };
  constexpr std::string_view kProgrammers = "Programátoři"_cp;
  constexpr std::string_view kBetaTesters = "Betatestéři"_cp;
  constexpr std::string_view kDesigners = "Designéři"_cp;
  // The same name stands under all three headings, so one length serves the three name columns.
  const int nick = static_cast<int>(texts::kAuthor.size());
  // The right-hand heading starts at 80 less its length, which leaves room for the colon: 9
  // characters start in column 71 and the colon lands in 80. The name below has no colon, hence
  // 81.
  const Column columns[] = {
      {.heading = kProgrammers, .column = 1, .nickColumn = 1},
      {.heading = kBetaTesters,
       .column = centred(kBetaTesters.size()),
       .nickColumn = 40 - nick / 2},
      {.heading = kDesigners,
       .column = 80 - static_cast<int>(kDesigners.size()),
       .nickColumn = 81 - nick},
  };
  // Headings, underlines and names are drawn in separate passes, one screen row at a time from the
  // top down.
  for (const Column& c : columns) {
    con.moveCursor(6, c.column);
    con.printText(kConsole, c.heading);
    line(app, ":"_cp);
  }
  for (const Column& c : columns) {
    con.moveCursor(7, c.column);
    // One more than the heading, to underline its colon too.
    repeat(app, "-"_cp, c.heading.size() + 1);
  }
  for (const Column& c : columns) {
    con.moveCursor(8, c.nickColumn);
    con.printText(kConsole, texts::kAuthor);
  }
  emptyLines(app, 5);
  con.printText(kConsole, "Děkuji všem, co se podíleli na testování aplikace"_cp);
  line(app, "."_cp);
  emptyLines(app, 3);
  StiskKlavesy(app);
}

void Konec(App& app) {
  Console& con = app.con;
  Projekt& p = app.projekt;
  app.log.line("Procedura - Konec"_cp);
  Tapeta(app);
  emptyLines(app, 1);

  con.printText(kConsole, "Náměty posílejte prosím na e-mail"_cp);
  con.printText(kConsole, ": "_cp);
  highlighted(app, texts::kontaktEmail());
  con.endLine(kConsole);
  emptyLines(app, 1);

  con.printText(kConsole, "Novou verzi najdete na internetové adrese"_cp);
  con.printText(kConsole, ": "_cp);
  highlighted(app, texts::webAdresa());
  con.endLine(kConsole);
  emptyLines(app, 3);

  con.printText(kConsole, "Autor děkuje za použití aplikace"_cp);
  con.printText(kConsole, " "_cp);
  con.printText(kConsole, texts::kProductName);
  con.printText(kConsole, " "_cp);
  con.printText(kConsole, "a těsí se na shledání u další verze"_cp);
  line(app, "."_cp);
  con.moveCursor(20, 1);
  StiskKlavesy(app);

  // The closing lines must be written before closeAllFiles below; once the channel is closed, the
  // log drops what it is given.
  app.log.line("* * * Konec aplikace * * *"_cp);
  app.log.line("Datum ukončení: "_cp, con.dateText(), " / Čas ukončení: "_cp, con.timeText());
  app.log.line(std::string(69, '='));
  // An empty item still ends a line, which leaves a blank line before the next run, as the log is
  // opened for appending.
  app.log.line(""_cp);

  if (p.mazatLog == 1) {
    // `nazevSouboru` is shared by several file operations, so the log's path is built again here.
    // The files are closed first because the log is still open on its channel.
    p.nazevSouboru = runLogPath(p.cestaTmp);
    con.closeAllFiles();
    static_cast<void>(con.deleteFile(p.nazevSouboru, FileKind::RunLog));
  }
  con.endProgram();
}

void StiskKlavesy(App& app) {
  app.log.line("Procedura - Stisk libovolné klávesy"_cp);
  app.log.line("Začátek - Stisk klávesy"_cp);
  line(app, "Stiskněte libovolnou klávesu"_cp);
  const std::string key = app.con.waitKey();
  // Going through unsigned char keeps bytes above 127 positive: 0xE1 is logged as 225, not -31.
  // The 16-bit cast picks the log's integer overload. Just the first byte is logged, and an empty
  // key gives 0.
  app.log.line("Stisk klávesy - ASCII kód:"_cp,
               static_cast<std::int16_t>(static_cast<unsigned char>(key[0])));
  app.log.line("Konec - Stisk klávesy"_cp);
}

}  // namespace plovenka
