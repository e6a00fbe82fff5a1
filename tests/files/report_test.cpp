// The HTML report: the document byte for byte, the roundings in it, the
// dialog and its run-log lines, and opening it without a shell.

#include "files/report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/texts.h"
#include "base/cp852.h"
#include "console/channels.h"
#include "support/file_order.h"
#include "support/file_size_limit.h"
#include "support/platform.h"
#include "support/started_program.h"
#include "text/arithmetic.h"

namespace plovenka::test {
namespace {

namespace fs = std::filesystem;

// The value cells of a report, as their number texts.
struct Values {
  // The index is the row number in the measurement table, so the order must match the labels in
  // expectedReport and the order of measurementFields().
  std::array<std::string, 20> centimetres;
  // These texts go between the tags exactly as given, so each brings its own blanks: " 9.81 " has
  // one on both sides, while "-161.6213 " has its minus sign in place of the leading one.
  std::string g, water, mass;
  std::string head, neck, trunk, arm, arms, leg, legs, body, height, density;
  std::string buoyant, gravity, difference;
  std::string colour, verdict;
};

// The document as its 175 lines, transcribed from the report's layout: UTF-8
// behind a byte-order mark.
std::vector<std::string> expectedReport(const Values& v) {
  // The two contact texts are stored in code page 852 and the report is UTF-8, so they are
  // converted before they are compared.
  const std::string web = cp852::toUtf8(texts::webAdresa());
  const std::string mail = cp852::toUtf8(texts::kontaktEmail());
  // The 175 lines are 9 in this opening block, 80 from the twenty measurement rows and 86 in the
  // closing block. A line added to any of them shifts the indexes used in the test with the
  // oversized measurement.
  std::vector<std::string> lines = {
      "<BOM><html>",
      "<head>",
      "<title>Protokol o plavání člověka</title>",
      "</head>",
      "<body>",
      "<h1 align=\"center\">Protokol o plavání člověka</h1>",
      "<table border=\"1\" "
      "align=\"center\"><tr><td><big><b>DŮVĚRNÉ</b></big></td></tr></table><br>",
      "<h3> Zadané veličiny pro výpočet objemu lidského těla </h3>",
      "<table border=\"1\" width=\"75%\">",
  };
  // Each label already carries its closing tag. Some have a blank before it, and as the comparison
  // is exact, those blanks have to stay.
  const std::array<std::string, 20> labels = {
      "Délka hlavy</td>",
      "Šířka hlavy</td>",
      "Výška hlavy</td>",
      "Průměr krku</td>",
      "Výška krku</td>",
      "Výška těla (od konce krku k rozkroku)</td>",
      "Šířka těla</td>",
      "Hloubka těla</td>",
      "Největší rozměr průměru ruky </td>",
      "Nejmenší rozměr průměru ruky</td>",
      "Délka ruky (od ramene k dlani) </td>",
      "Délka dlaně</td>",
      "Šířka dlaně</td>",
      "Výška dlaně </td>",
      "Největší rozměr průměru nohy</td>",
      "Nejmenší rozměr průměru nohy</td>",
      "Délka nohy (od rozkroku do chodidla, včetně kotníku)</td>",
      "Délka chodidla</td>",
      "Šířka chodidla</td>",
      "Výška chodidla (ke kotníku)</td>",
  };
  // Every measurement takes four lines. Row k therefore starts at index 9 + 4k of the document,
  // and its number is two lines further on: index 11 for the first row, 15 for the second.
  for (std::size_t k = 0; k < labels.size(); ++k) {
    lines.push_back("<tr>");
    lines.push_back("<td>" + labels[k]);
    lines.push_back("<td>" + v.centimetres[k] + "cm</td>");
    lines.push_back("</tr>");
  }
  // The line with the program's name and the time of creation is a constant here, so the tests
  // match only while the program under test is given that same date and time.
  const std::vector<std::string> rest = {
      "</table>",
      "<h3>Fyzikální konstanty použité při výpočtech</h3>",
      "<table border=\"1\" width=\"50%\">",
      "<tr>",
      "<td>Konstanta <font face=\"symbol\">π</font></td>",
      "<td> 3.141593 </td>",
      "</tr>",
      "<tr>",
      "<td>Gravitační zrychlení</td>",
      "<td>" + v.g + "m.s<sup>-2</sup></td>",
      "</tr>",
      "<tr>",
      "<td>Hustota vody</td>",
      "<td>" + v.water + "kg.m<sup>-3</sup></td>",
      "</tr>",
      "<tr>",
      "<td>Hmotnost člověka</td>",
      "<td>" + v.mass + "kg</td>",
      "</tr>",
      "</table>",
      "<br>",
      "<h3>Vypočtený objem lidského těla</h3>",
      "<table border=\"1\" width=\"75%\">",
      "<tr>",
      "<td>Objem hlavy</td>",
      "<td>" + v.head + "m<sup>3</sup></td>",
      "</tr>",
      "<tr>",
      "<td>Objem krku</td>",
      "<td>" + v.neck + "m<sup>3</sup></td>",
      "</tr>",
      "<tr>",
      "<td>Objem těla</td>",
      "<td>" + v.trunk + "m<sup>3</sup></td>",
      "</tr>",
      "<tr>",
      "<td>Objem jedné ruky/obou rukou</td>",
      "<td>" + v.arm + "m<sup>3</sup> /" + v.arms + "m<sup>3</sup></td>",
      "</tr>",
      "<tr>",
      "<td>Objem jedné nohy/obou nohou</td>",
      "<td>" + v.leg + "m<sup>3</sup> /" + v.legs + "m<sup>3</sup></td>",
      "</tr>",
      "<tr>",
      "<td>Objem lidského těla</td>",
      "<td>" + v.body + "m<sup>3</sup></td>",
      "</tr>",
      "</table>",
      "<h3>Další vypočtené fyzikální hodnoty</h3>",
      "<table border=\"1\" width=\"50%\">",
      "<tr>",
      "<td>Výška lidského těla</td>",
      "<td>" + v.height + "m</td>",
      "</tr>",
      "<tr>",
      "<td>Hustota lidského těla</td>",
      "<td>" + v.density + "kg.m<sup>-3</sup></td>",
      "</tr>",
      "</table>",
      "<h3>Silové poměry</h3>",
      "<table border=\"1\" width=\"50%\">",
      "<tr>",
      "<td>Vztlaková síla</td>",
      "<td>" + v.buoyant + "N</td>",
      "</tr>",
      "<tr>",
      "<td>Gravitační síla </td>",
      "<td>" + v.gravity + "N</td>",
      "</tr>",
      "</table>",
      "<br>",
      "<table border=\"1\" width=\"50%\">",
      "<tr>",
      "<td>Rozdíl sil</td>",
      "<td>" + v.difference + "N</td>",
      "</tr>",
      "</table>",
      "<h3>Závěr</h3>",
      "Dle zadaných hodnot aplikce Plovenka zjistila, že daný člověk <font color=\"" + v.colour +
          "\"><b>" + v.verdict + "</b></font>!",
      "<hr>",
      "Vygenerováno aplikací Plovenka 1.0.0       dne 12-22-2026 v 14:05:09.<br>",
      "<a href=\"" + web + "\" target=\"_blank\">" + web + "</a> <br>",
      "<a href=\"mailto:" + mail + "?Subject=Plovenka 1.0.0\">" + mail + "</a><br><br>",
      "Tento dokument má jen informační charakter!",
      "</body>",
      "</html>",
  };
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

// The measurements in the order step 4 asks for them.
const auto kMeasurementFields = measurementFields();

// Fills the record's lengths, which are in metres, from whole centimetres. The division is done in
// Wide and only its result is narrowed to single, so 15 becomes .15 and is not cut to 0 as in an
// integer division.
void setCentimetres(Projekt& p, const std::array<int, 20>& cm) {
  for (std::size_t i = 0; i < cm.size(); ++i)
    p.*kMeasurementFields[i] = toSingle(Wide{cm[i]} / 100);
}

// Builds the cells that setCentimetres should lead to: 20 is stored as .2 and has to come back in
// the report as " 20 ", a whole number without a trace of the conversion.
std::array<std::string, 20> centimetreTexts(const std::array<int, 20>& cm) {
  std::array<std::string, 20> texts;
  for (std::size_t i = 0; i < cm.size(); ++i) texts[i] = " " + std::to_string(cm[i]) + " ";
  return texts;
}

// The four lines of one rounding that changes the value, and the refusal line.
std::vector<std::string> rounding(const std::string& in, const std::string& times,
                                  const std::string& whole, const std::string& out) {
  // Nothing is calculated here. The caller supplies all four number texts, for example "
  // 1.130973E-03 ", " 113.0973 ", " 113 " and " .00113 ", so a test pins the number format as well
  // as the arithmetic.
  return {"Zaokrouhlování = Proměná =" + in, "Zaokrouhlování = Proměná *  100000  =" + times,
          "Zaokrouhlování = Proměná = funkce CINT =" + whole,
          "Zaokrouhlování = Proměná /  100000  =" + out};
}
// The expected logs have this line once, after the eight volumes. A refused value gets this single
// line in place of the four of a rounding.
const std::vector<std::string> kRefused = {"Nelze zaokrouhlit - nebezpečí přeteční zásobníku !"};

// Frames the roundings with the lines that do not depend on the values. The name is the full file
// name with its extension, not the text typed in the dialog.
std::vector<std::string> reportLog(const std::string& name,
                                   const std::vector<std::string>& roundings) {
  // The roundings stand between the start of saving and the opening of the file, and exactly two
  // lines follow them. The full-disk test counts on those two when it inserts its own line.
  return std::vector<std::string>{"Procedura - Protokol"} + kTapetaLog +
         std::vector<std::string>{"Vytváření souboru " + name,
                                  "Začátek - Ukládání do souboru " + name} +
         roundings +
         std::vector<std::string>{"Začátek - Otevírání exportovaného souboru " + name,
                                  "Konec - ukládání do souboru " + name};
}

// A viewer that does nothing, so that no test starts a real browser.
ScopedEnv quietViewer() {
  // A caller must keep the result in a named local for the whole test. A discarded temporary would
  // be destroyed at the end of its statement, before Protokol runs.
  return ScopedEnv("BROWSER", std::string(test::kQuietViewer));
}

// The worked example of the calculation, as the results screen leaves it:
// the body volume already rounded, the verdict set.
void fillWorkedExample(Projekt& p) {
  // The volumes below follow from these lengths: the head is .2 * .15 * .25 = .0075 and the trunk
  // .6 * .35 * .2 = .042.
  setCentimetres(p, {20, 15, 25, 12, 10, 60, 35, 20, 10, 6, 65, 18, 9, 3, 18, 9, 85, 26, 10, 8});
  p.hmotnost = 70;
  p.gravitacniZrychleni = 9.81f;
  p.hustotaVody = 998.2f;
  p.objemHlavy = 0.0075f;
  p.objemKrku = 1.130973E-03f;
  p.objemTela = 0.042f;
  // One arm and both arms are rounded separately, and this pair shows it: .003753257 gives .00375,
  // but .007506513 gives .00751, which is not twice .00375.
  p.objemRuky = 3.753257E-03f;
  p.objemRukou = 7.506513E-03f;
  p.objemNohy = 0.0142468f;
  p.objemNohou = 0.0284936f;
  p.objemCloveka = 0.08663f;
  p.vyskaCloveka = 1.88f;
  // This is 70 kg divided by the unrounded sum of the volumes, .0866311. Dividing by the rounded
  // .08663 would give about 808.03, so a report that calculated the density again would not match.
  p.hustotaCloveka = 808.0239f;
  p.silaGravitacni = 686.7f;
  p.silaVztlakova = 848.3214f;
  p.rozdilSil = -161.6213f;
  p.verdikt = "PLAVE";
  p.barvaVerdiktu = "lightgreen";
}

TEST(Report, WorkedExampleIsTheWholeDocumentWithItsRoundings) {
  const ScopedEnv viewer = quietViewer();
  // The scripted keys answer the file name dialog. The user types the name without an extension,
  // and the file read below is vypocet.htm.
  StartedProgram s("vypocet<Enter>");
  fillWorkedExample(s.p);
  ASSERT_TRUE(s.call(Protokol));

  Values v;
  v.centimetres =
      centimetreTexts({20, 15, 25, 12, 10, 60, 35, 20, 10, 6, 65, 18, 9, 3, 18, 9, 85, 26, 10, 8});
  v.g = " 9.81 ", v.water = " 998.2 ", v.mass = " 70 ";
  // Numbers below one are written without a zero before the decimal point. The neck, held as
  // 1.130973E-03, has to appear in its rounded form and without an exponent.
  v.head = " .0075 ", v.neck = " .00113 ", v.trunk = " .042 ";
  v.arm = " .00375 ", v.arms = " .00751 ", v.leg = " .01425 ", v.legs = " .02849 ";
  // Only the volumes are shortened to five decimals. Height, density and the forces appear with
  // the digits they have in the record.
  v.body = " .08663 ", v.height = " 1.88 ", v.density = " 808.0239 ";
  v.buoyant = " 848.3214 ", v.gravity = " 686.7 ", v.difference = "-161.6213 ";
  v.colour = "lightgreen", v.verdict = "PLAVE";
  const std::string bytes = readFile("vypocet.htm");
  expectLines(utf8LinesOf(bytes), expectedReport(v));
  // Checked on the raw bytes, because it concerns the line break after the last line, which a
  // comparison line by line need not show.
  EXPECT_TRUE(bytes.ends_with("</html>\r\n"));

  // A value that is already short, such as .0075, still logs its four lines. The others show both
  // directions: 750.6513 goes up to 751 and 375.3257 down to 375.
  expectLines(s.log(),
              reportLog("vypocet.htm",
                        rounding(" .0075 ", " 750 ", " 750 ", " .0075 ") +
                            rounding(" 1.130973E-03 ", " 113.0973 ", " 113 ", " .00113 ") +
                            rounding(" .042 ", " 4200 ", " 4200 ", " .042 ") +
                            rounding(" 3.753257E-03 ", " 375.3257 ", " 375 ", " .00375 ") +
                            rounding(" 7.506513E-03 ", " 750.6513 ", " 751 ", " .00751 ") +
                            rounding(" .0142468 ", " 1424.68 ", " 1425 ", " .01425 ") +
                            rounding(" .0284936 ", " 2849.36 ", " 2849 ", " .02849 ") +
                            rounding(" .08663 ", " 8663 ", " 8663 ", " .08663 ") + kRefused));
  // The rounded values stay in the record.
  EXPECT_EQ(s.p.objemKrku, 0.00113f);
  EXPECT_EQ(s.p.objemNohy, 0.01425f);
  // Height and density must come out of the call unchanged, as the rounding is not applied to
  // them.
  EXPECT_EQ(s.p.vyskaCloveka, 1.88f);
  EXPECT_EQ(s.p.hustotaCloveka, 808.0239f);
}

// Values that rounding leaves as they are, so the document does not depend on
// the rounding procedure: a person who does not float, a negative difference.
void fillNotFloating(Projekt& p) {
  // Differs from the worked example in two lengths, head height 23 and trunk depth 22. That gives
  // a head of .2 * .15 * .23 = .0069 and a trunk of .6 * .35 * .22 = .0462.
  setCentimetres(p, {20, 15, 23, 12, 10, 60, 35, 22, 10, 6, 65, 18, 9, 3, 18, 9, 85, 26, 10, 8});
  p.hmotnost = 80;
  p.gravitacniZrychleni = 9.81f;
  p.hustotaVody = 1000;
  p.objemHlavy = 0.0069f;
  p.objemKrku = 0.00113f;
  p.objemTela = 0.04620f;
  p.objemRuky = 0.00375f;
  p.objemRukou = 0.0075f;
  p.objemNohy = 0.01425f;
  p.objemNohou = 0.0285f;
  // Set on its own and not as the sum of the parts above. Density and buoyancy are based on it: 80
  // / .07 = 1142.857 and .07 * 1000 * 9.81 = 686.7.
  p.objemCloveka = 0.07f;
  p.vyskaCloveka = 1.86f;
  p.hustotaCloveka = 1142.857f;
  p.silaGravitacni = 784.8f;
  p.silaVztlakova = 686.7f;
  p.rozdilSil = -98.1f;
  p.verdikt = "NEPLAVE";
  p.barvaVerdiktu = "red";
}

// The counterpart of fillNotFloating in report form. Several tests compare against it, so a change
// to one of the two functions needs the same change in the other.
Values notFloatingValues() {
  Values v;
  v.centimetres =
      centimetreTexts({20, 15, 23, 12, 10, 60, 35, 22, 10, 6, 65, 18, 9, 3, 18, 9, 85, 26, 10, 8});
  v.g = " 9.81 ", v.water = " 1000 ", v.mass = " 80 ";
  v.head = " .0069 ", v.neck = " .00113 ", v.trunk = " .0462 ";
  v.arm = " .00375 ", v.arms = " .0075 ", v.leg = " .01425 ", v.legs = " .0285 ";
  v.body = " .07 ", v.height = " 1.86 ", v.density = " 1142.857 ";
  v.buoyant = " 686.7 ", v.gravity = " 784.8 ", v.difference = "-98.1 ";
  v.colour = "red", v.verdict = "NEPLAVE";
  return v;
}

TEST(Report, DocumentReplacesAnOldFileAndIsTheSameWhenWrittenTwice) {
  const ScopedEnv viewer = quietViewer();
  // The name is given twice because each call of Protokol asks for it again.
  StartedProgram s("neplave<Enter>neplave<Enter>");
  // The old file is far longer than the report, so if it were overwritten in place and not cut
  // off, a tail of x would remain after the closing tag.
  writeFile("neplave.htm", std::string(30000, 'x'));
  fillNotFloating(s.p);
  ASSERT_TRUE(s.call(Protokol));
  const std::string first = readFile("neplave.htm");
  expectLines(utf8LinesOf(first), expectedReport(notFloatingValues()));
  EXPECT_TRUE(first.ends_with("</html>\r\n"));
  // Line 170: six blanks of the print zone, then the blank of " dne ".
  EXPECT_NE(first.find("1.0.0       dne "), std::string::npos);
  // Equal counts of both characters, one pair for each of the 175 lines, rule out a bare line feed
  // or a doubled carriage return.
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 175);
  EXPECT_EQ(std::count(first.begin(), first.end(), '\r'), 175);

  // The record now holds the values rounded by the first call, so equal bytes also show that
  // rounding them again changes nothing.
  ASSERT_TRUE(s.call(Protokol));
  EXPECT_EQ(readFile("neplave.htm"), first);
}

TEST(Report, RunLogLinesInOrder) {
  const ScopedEnv viewer = quietViewer();
  StartedProgram s("neplave<Enter>");
  fillNotFloating(s.p);
  ASSERT_TRUE(s.call(Protokol));
  // The products are logged as exact whole numbers, " 4620 " and not something like 4619.9998,
  // although .0462 has no exact binary form.
  expectLines(s.log(), reportLog("neplave.htm",
                                 rounding(" .0069 ", " 690 ", " 690 ", " .0069 ") +
                                     rounding(" .00113 ", " 113 ", " 113 ", " .00113 ") +
                                     rounding(" .0462 ", " 4620 ", " 4620 ", " .0462 ") +
                                     rounding(" .00375 ", " 375 ", " 375 ", " .00375 ") +
                                     rounding(" .0075 ", " 750 ", " 750 ", " .0075 ") +
                                     rounding(" .01425 ", " 1425 ", " 1425 ", " .01425 ") +
                                     rounding(" .0285 ", " 2850 ", " 2850 ", " .0285 ") +
                                     rounding(" .07 ", " 7000 ", " 7000 ", " .07 ") + kRefused));
}

TEST(Report, AWriteSkippedOnAFullDiskKeepsTheOldReportAndStartsNoBrowser) {
  SKIP_ON_WINDOWS("no file size limit fills the disk half-way");
  // Instead of a quiet viewer this command leaves a file behind, which makes a start of the
  // browser visible in the directory afterwards.
  const ScopedEnv browser("BROWSER", "touch browser-started");
  // One failure, skipped: the rest of the document is not written at all.
  StartedProgram s("neplave<Enter>2<Enter>");
  writeFile("neplave.htm", "old report\r\n");
  fillNotFloating(s.p);
  {
    // The document is far larger than the run log grows meanwhile.
    test::FileSizeLimit full(std::filesystem::file_size("plovenka.log") + 3000);
    // The call still succeeds: skipping the failed write lets the procedure run to its normal end.
    // The size limit lasts only for this block, so the checks below run without it.
    ASSERT_TRUE(s.call(Protokol));
  }
  EXPECT_TRUE(s.run.terminal.finished());
  // The old report must survive whole, which means that the new text may not touch it until all of
  // it has been written.
  EXPECT_EQ(readFile("neplave.htm"), "old report\r\n");
  EXPECT_FALSE(fileExists("browser-started"));
  // The terminal is handed over only for a viewer, so with nothing to show there must be no
  // handover either.
  EXPECT_EQ(s.run.terminal.suspends(), 0);
  EXPECT_NE(s.text().find("Číslo chyby:  61\nPlný disk!"), std::string::npos) << s.text();
  std::vector<std::string> expected =
      reportLog("neplave.htm", rounding(" .0069 ", " 690 ", " 690 ", " .0069 ") +
                                   rounding(" .00113 ", " 113 ", " 113 ", " .00113 ") +
                                   rounding(" .0462 ", " 4620 ", " 4620 ", " .0462 ") +
                                   rounding(" .00375 ", " 375 ", " 375 ", " .00375 ") +
                                   rounding(" .0075 ", " 750 ", " 750 ", " .0075 ") +
                                   rounding(" .01425 ", " 1425 ", " 1425 ", " .01425 ") +
                                   rounding(" .0285 ", " 2850 ", " 2850 ", " .0285 ") +
                                   rounding(" .07 ", " 7000 ", " 7000 ", " .07 ") + kRefused);
  // Two places before the end is just after the roundings and before the opening and closing
  // lines, which are logged even though nothing was written.
  expected.insert(expected.end() - 2, "Soubor neplave.htm nebyl zapsán");
  expectLines(s.log(), expected);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted first. The exact list also
  // proves that no half-written temporary file is left behind.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"neplave.htm", "plovenka.cfg", "plovenka.log"}));
}

TEST(Report, DialogScreenAndTheNameRule) {
  const ScopedEnv viewer = quietViewer();
  // Nine characters are one too many: the first answer is turned down and the dialog asks again.
  // Eight are accepted, and the snapshot is taken while they stand in the field, before Enter.
  StartedProgram s("123456789<Enter>12345678<Snap><Enter>");
  fillNotFloating(s.p);
  ASSERT_TRUE(s.call(Protokol));
  ASSERT_EQ(s.run.snaps().size(), 1u);
  expectScreen(s.run.snaps()[0], "files_report_dialog");
  expectScreen(s.screen(), "files_report_done");
  EXPECT_TRUE(fileExists("12345678.htm"));
  // The record keeps the name with the extension added, not the eight characters that were typed.
  EXPECT_EQ(s.p.nazevSouboru, "12345678.htm");
  // One suspend and one resume: the terminal is given up for the viewer and taken back afterwards,
  // so the final screen can be compared.
  EXPECT_EQ(s.run.terminal.suspends(), 1);
  EXPECT_EQ(s.run.terminal.resumes(), 1);
}

TEST(Report, EmptyNameGivesDotHtm) {
  const ScopedEnv viewer = quietViewer();
  // Enter alone is accepted as an answer. The extension is added to the empty text, which makes
  // ".htm" the complete file name.
  StartedProgram s("<Enter>");
  fillNotFloating(s.p);
  ASSERT_TRUE(s.call(Protokol));
  expectLines(utf8LinesOf(readFile(".htm")), expectedReport(notFloatingValues()));
}

TEST(Report, MeasurementTooLargeForCentimetresCanBeSkipped) {
  const ScopedEnv viewer = quietViewer();
  // The overflow is code 6; "2" skips it and the cell stays without its number.
  StartedProgram s("velky<Enter>2<Enter>");
  fillNotFloating(s.p);
  // 3e37 still fits a single, whose limit is about 3.4e38, but the conversion to centimetres
  // multiplies it by 100, and 3e39 does not fit.
  s.p.delkaHlavy = 3e37f;
  ASSERT_TRUE(s.call(Protokol));
  EXPECT_TRUE(s.run.terminal.finished());
  const auto lines = utf8LinesOf(readFile("velky.htm"));
  // Skipping loses only the number, not the line. The check has to stop the test on failure,
  // because the indexes below would otherwise reach outside the vector.
  ASSERT_EQ(lines.size(), 175u);
  EXPECT_EQ(lines[11], "<td>cm</td>");
  EXPECT_EQ(lines[15], "<td> 15 cm</td>");
}

// A directory of its own with a viewer script that records its arguments and
// two programs, "b" and "x", that leave a mark if anything ever runs them.
class ViewerScripts {
 public:
  // newPath() reads path_, so path_ must be declared before pathEnv_: members are initialised in
  // the order of their declaration. The directory is taken from the working directory at the
  // moment of construction.
  ViewerScripts() : path_(fs::current_path() / "bin"), pathEnv_("PATH", newPath()) {
    // Each argument goes on a line of its own in brackets, so a name split at a blank would show
    // as two lines. Appending, not overwriting, makes a second start visible too.
    script("viewer", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> argv.txt");
    script("x", "touch ran-x");
    script("b", "touch ran-b");
  }
  std::string viewer() const { return (path_ / "viewer").string(); }

 private:
  // The scripts' directory comes first so that "b" and "x" are found there. The old path is kept
  // behind it because the scripts themselves need programs such as touch.
  std::string newPath() const {
    const char* old = std::getenv("PATH");
    return path_.string() + ":" + (old ? old : "/usr/bin:/bin");
  }
  // The file needs its execute permission as well as the interpreter line, or it could not be
  // started by its path or found as a command.
  void script(const std::string& name, const std::string& body) const {
    fs::create_directories(path_);
    writeFile((path_ / name).string(), "#!/bin/sh\n" + body + "\n");
    ::chmod((path_ / name).string().c_str(), 0755);
  }
  fs::path path_;
  ScopedEnv pathEnv_;
};

std::vector<std::string> directoryEntries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Report, NameFullOfShellCharactersIsOneFileAndOneArgument) {
  SKIP_ON_WINDOWS("the viewer is a shell script, and Windows names cannot hold \" | *");
  // All four names fit the eight-character limit. Between them they hold command separators, both
  // kinds of command substitution, quotes, a pipe, a leading dash, blanks and a wildcard.
  for (const std::string name : {"a;b$(x)", "a\"'`x`|b", "-b&&x", "a b *"}) {
    SCOPED_TRACE(name);
    StartedProgram s(name + "<Enter>");
    // Must come before the next line, which takes the viewer's path from it, and it is destroyed
    // after it, in reverse order.
    const ViewerScripts scripts;
    const ScopedEnv browser("BROWSER", scripts.viewer());
    fillNotFloating(s.p);
    ASSERT_TRUE(s.call(Protokol));

    std::vector<std::string> expected{"argv.txt", "bin", name + ".htm", "plovenka.cfg",
                                      "plovenka.log"};
    std::sort(expected.begin(), expected.end());
    // The full listing does two jobs: the report is one file with exactly the typed name, and
    // neither ran-x nor ran-b exists, so no part of the name was run as a command.
    EXPECT_EQ(directoryEntries(), expected);
    // A name that starts with a dash could be read as an option by the viewer, so it is passed
    // with a directory in front: "-b&&x" arrives as "./-b&&x.htm".
    const std::string argument = name.starts_with('-') ? "./" + name + ".htm" : name + ".htm";
    EXPECT_EQ(readFile("argv.txt"), "[" + argument + "]\n");
    expectLines(utf8LinesOf(readFile(name + ".htm")), expectedReport(notFloatingValues()));
  }
}

TEST(Report, ViewerThatCannotBeStartedIsFailureFiveAndCanBeSkipped) {
  const ScopedEnv browser("BROWSER", "/nonexistent/viewer");
  // The "2" answers the error menu that appears when the viewer does not start. The report itself
  // is already written by then.
  StartedProgram s("zprava<Enter>2<Enter>");
  fillNotFloating(s.p);
  ASSERT_TRUE(s.call(Protokol));
  EXPECT_TRUE(s.run.terminal.finished());
  EXPECT_NE(
      s.text().find("Číslo chyby:  5\nV aplikaci Plovenka nastala neznámá chyba. Kód chyby: 5"),
      std::string::npos)
      << s.text();
  const auto log = s.log();
  // Guards the index below: size() is unsigned, so subtracting 2 from a shorter log would wrap
  // round to a huge number.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "Začátek - Otevírání exportovaného souboru zprava.htm");
  // The closing line is logged even after the failed start, so the skip returns into the procedure
  // and does not abandon it.
  EXPECT_EQ(log.back(), "Konec - ukládání do souboru zprava.htm");
}

}  // namespace
}  // namespace plovenka::test
