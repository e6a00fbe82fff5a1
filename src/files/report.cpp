#include "files/report.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/print.h"
#include "app/screens.h"
#include "app/texts.h"
#include "calc/vypocet.h"
#include "calc/zaokrouhleni.h"
#include "console/channels.h"
#include "files/file_name_prompt.h"
#include "record/measurements.h"
#include "text/arithmetic.h"

namespace plovenka {

namespace {

constexpr int kChannel = 1;

constexpr std::string_view kTitle = "Protokol o plavání člověka"_cp;

// The document is UTF-8, which every browser reads, and says so with the
// byte-order mark before its first line. Its texts are CP852 like all of the
// program's and the file channel converts them; the mark and the letters that
// CP852 lacks are UTF-8 pieces of their own.
constexpr std::string_view kByteOrderMark = "\uFEFF";
constexpr std::string_view kPiLetter = "π";

// One item of a report line.
enum class Slot : std::uint8_t {
  None,           // no item: the line has ended
  Text,           // `text` unchanged
  Utf8,           // `text`, which is UTF-8 already, unconverted
  Number,         // `field` in the number text form
  Centimetres,    // `field`, a measurement in metres, times 100
  Pi,             // the circle constant
  Zone,           // the comma-separated print: blanks up to the next zone
  Date,           // the date text
  Time,           // the time text
  Web,            // the project's web page address
  Mail,           // the author's contact e-mail address
  Verdict,        // the verdict
  VerdictColour,  // the verdict's HTML colour name
  Round,          // rounds `field` in place; written before the line's items
};

struct Piece {
  Slot slot = Slot::None;
  std::string_view text{};
  float Projekt::*field = nullptr;
};

// One line of the document: its items in order, then the line end.
using Line = std::array<Piece, 10>;

// The document's lines are written with these, one letter a kind of item.
constexpr Piece T(std::string_view text) {
  return {.slot = Slot::Text, .text = text};
}
constexpr Piece U(std::string_view text) {
  return {.slot = Slot::Utf8, .text = text};
}
constexpr Piece N(float Projekt::*field) {
  return {.slot = Slot::Number, .field = field};
}
constexpr Piece R(float Projekt::*field) {
  return {.slot = Slot::Round, .field = field};
}
constexpr Piece S(Slot slot) {
  return {.slot = slot};
}
constexpr Piece C(float Projekt::*field) {
  return {.slot = Slot::Centimetres, .field = field};
}

// clang-format off

// Lines 1 to 9.
constexpr std::array<Line, 9> kHead{{
    {U(kByteOrderMark), T("<html>"_cp)},
    {T("<head>"_cp)},
    {T("<title>"_cp), T(kTitle), T("</title>"_cp)},
    {T("</head>"_cp)},
    {T("<body>"_cp)},
    {T("<h1 align=\"center\">"_cp), T(kTitle), T("</h1>"_cp)},
    {T("<table border=\"1\" align=\"center\"><tr><td><big><b>DŮVĚRNÉ</b></big></td></tr></table><br>"_cp)},
    {T("<h3> Zadané veličiny pro výpočet objemu lidského těla </h3>"_cp)},
    {T("<table border=\"1\" width=\"75%\">"_cp)},
}};

constexpr std::string_view kCellEnd = "</td>"_cp;
constexpr std::string_view kBlankCellEnd = " </td>"_cp;

// Lines 90 to 175.
constexpr std::array<Line, 86> kTail{{
    {T("</table>"_cp)},
    {T("<h3>Fyzikální konstanty použité při výpočtech</h3>"_cp)},
    {T("<table border=\"1\" width=\"50%\">"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Konstanta <font face=\"symbol\">"_cp), U(kPiLetter), T("</font></td>"_cp)},
    {T("<td>"_cp), S(Slot::Pi), T("</td>"_cp)},
    {T("</tr>"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Gravitační zrychlení</td>"_cp)},
    {T("<td>"_cp), N(&Projekt::gravitacniZrychleni), T("m.s<sup>-2</sup></td>"_cp)},
    {T("</tr>"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Hustota vody</td>"_cp)},
    {T("<td>"_cp), N(&Projekt::hustotaVody), T("kg.m<sup>-3</sup></td>"_cp)},
    {T("</tr>"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Hmotnost člověka</td>"_cp)},
    {T("<td>"_cp), N(&Projekt::hmotnost), T("kg</td>"_cp)},
    {T("</tr>"_cp)},
    {T("</table>"_cp)},
    {T("<br>"_cp)},
    {T("<h3>Vypočtený objem lidského těla</h3>"_cp)},
    {T("<table border=\"1\" width=\"75%\">"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Objem hlavy</td>"_cp)},
    {R(&Projekt::objemHlavy), T("<td>"_cp), N(&Projekt::objemHlavy), T("m<sup>3</sup></td>"_cp)},
    {T("</tr>"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Objem krku</td>"_cp)},
    {R(&Projekt::objemKrku), T("<td>"_cp), N(&Projekt::objemKrku), T("m<sup>3</sup></td>"_cp)},
    {T("</tr>"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Objem těla</td>"_cp)},
    {R(&Projekt::objemTela), T("<td>"_cp), N(&Projekt::objemTela), T("m<sup>3</sup></td>"_cp)},
    {T("</tr>"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Objem jedné ruky/obou rukou</td>"_cp)},
    {R(&Projekt::objemRuky), R(&Projekt::objemRukou),
     T("<td>"_cp), N(&Projekt::objemRuky), T("m<sup>3</sup> /"_cp), N(&Projekt::objemRukou), T("m<sup>3</sup></td>"_cp)},
    {T("</tr>"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Objem jedné nohy/obou nohou</td>"_cp)},
    {R(&Projekt::objemNohy), R(&Projekt::objemNohou),
     T("<td>"_cp), N(&Projekt::objemNohy), T("m<sup>3</sup> /"_cp), N(&Projekt::objemNohou), T("m<sup>3</sup></td>"_cp)},
    {T("</tr>"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Objem lidského těla</td>"_cp)},
    {R(&Projekt::objemCloveka), T("<td>"_cp), N(&Projekt::objemCloveka), T("m<sup>3</sup></td>"_cp)},
    {T("</tr>"_cp)},
    {T("</table>"_cp)},
    {T("<h3>Další vypočtené fyzikální hodnoty</h3>"_cp)},
    {T("<table border=\"1\" width=\"50%\">"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Výška lidského těla</td>"_cp)},
    {R(&Projekt::vyskaCloveka), T("<td>"_cp), N(&Projekt::vyskaCloveka), T("m</td>"_cp)},
    {T("</tr>"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Hustota lidského těla</td>"_cp)},
    {T("<td>"_cp), N(&Projekt::hustotaCloveka), T("kg.m<sup>-3</sup></td>"_cp)},
    {T("</tr>"_cp)},
    {T("</table>"_cp)},
    {T("<h3>Silové poměry</h3>"_cp)},
    {T("<table border=\"1\" width=\"50%\">"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Vztlaková síla</td>"_cp)},
    {T("<td>"_cp), N(&Projekt::silaVztlakova), T("N</td>"_cp)},
    {T("</tr>"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Gravitační síla </td>"_cp)},
    {T("<td>"_cp), N(&Projekt::silaGravitacni), T("N</td>"_cp)},
    {T("</tr>"_cp)},
    {T("</table>"_cp)},
    {T("<br>"_cp)},
    {T("<table border=\"1\" width=\"50%\">"_cp)},
    {T("<tr>"_cp)},
    {T("<td>Rozdíl sil</td>"_cp)},
    {T("<td>"_cp), N(&Projekt::rozdilSil), T("N</td>"_cp)},
    {T("</tr>"_cp)},
    {T("</table>"_cp)},
    {T("<h3>Závěr</h3>"_cp)},
    {T("Dle zadaných hodnot aplikce "_cp), T(texts::kProductName), T(" zjistila, že daný člověk <font color=\""_cp),
     S(Slot::VerdictColour), T("\"><b>"_cp), S(Slot::Verdict), T("</b></font>!"_cp)},
    {T("<hr>"_cp)},
    {T("Vygenerováno aplikací "_cp), T(texts::kProductName), T(" "_cp), T(texts::kVersion), S(Slot::Zone),
     T(" dne "_cp), S(Slot::Date), T(" v "_cp), S(Slot::Time), T(".<br>"_cp)},
    {T("<a href=\""_cp), S(Slot::Web), T("\" target=\"_blank\">"_cp), S(Slot::Web), T("</a> <br>"_cp)},
    {T("<a href=\"mailto:"_cp), S(Slot::Mail), T("?Subject="_cp), T(texts::kProductName), T(" "_cp), T(texts::kVersion),
     T("\">"_cp), S(Slot::Mail), T("</a><br><br>"_cp)},
    {T("Tento dokument má jen informační charakter!"_cp)},
    {T("</body>"_cp)},
    {T("</html>"_cp)},
}};

// clang-format on

constexpr std::size_t kLineCount = kHead.size() + 4 * kMeasurements.size() + kTail.size();
static_assert(kLineCount == 175);

// The whole document: the head, four lines per measurement, the rest.
constexpr std::array<Line, kLineCount> documentLines() {
  std::array<Line, kLineCount> lines{};
  std::size_t n = 0;
  for (const Line& docLine : kHead) lines[n++] = docLine;
  // Lines 10 to 89, four for each measurement.
  for (const Measurement& m : kMeasurements) {
    lines[n++] = Line{T("<tr>"_cp)};
    lines[n++] =
        Line{T("<td>"_cp), T(m.reportLabel), T(m.reportLabelBlank ? kBlankCellEnd : kCellEnd)};
    lines[n++] = Line{T("<td>"_cp), C(m.field), T("cm</td>"_cp)};
    lines[n++] = Line{T("</tr>"_cp)};
  }
  for (const Line& docLine : kTail) lines[n++] = docLine;
  return lines;
}

// Every line has an item: a table shorter than its declared size would leave
// empty lines at its end.
constexpr bool everyLineHasAnItem() {
  for (const Line& docLine : documentLines()) {
    if (docLine[0].slot == Slot::None) return false;
  }
  return true;
}
static_assert(everyLineHasAnItem());

// The document as the program holds it: the items of all lines one after
// another, each line ended by Slot::None, and every text an offset into one
// string of all the texts. Being free of pointers, the table needs no
// relocation when the program starts, so its pages are loaded only when a
// report is written.
struct StoredPiece {
  Slot slot = Slot::None;
  std::uint16_t start = 0;  // of `text` in StoredDocument::texts
  std::uint16_t length = 0;
  float Projekt::*field = nullptr;
};

template <std::size_t Pieces, std::size_t Bytes>
struct StoredDocument {
  std::array<StoredPiece, Pieces> pieces{};
  std::array<char, Bytes> texts{};

  constexpr std::string_view text(const StoredPiece& piece) const {
    return {texts.data() + piece.start, piece.length};
  }
};

constexpr std::size_t storedPieces() {
  std::size_t n = 0;
  for (const Line& docLine : documentLines()) {
    for (const Piece& piece : docLine) {
      if (piece.slot == Slot::None) break;
      ++n;
    }
    ++n;  // the line end
  }
  return n;
}

constexpr std::size_t storedBytes() {
  std::size_t n = 0;
  for (const Line& docLine : documentLines()) {
    for (const Piece& piece : docLine) n += piece.text.size();
  }
  return n;
}

template <std::size_t Pieces, std::size_t Bytes>
constexpr StoredDocument<Pieces, Bytes> packDocument() {
  static_assert(Bytes <= UINT16_MAX);
  StoredDocument<Pieces, Bytes> out{};
  std::size_t n = 0;
  std::size_t bytes = 0;
  for (const Line& docLine : documentLines()) {
    for (const Piece& piece : docLine) {
      if (piece.slot == Slot::None) break;
      StoredPiece& stored = out.pieces[n++];
      stored = {.slot = piece.slot,
                .start = static_cast<std::uint16_t>(bytes),
                .length = static_cast<std::uint16_t>(piece.text.size()),
                .field = piece.field};
      for (char c : piece.text) out.texts[bytes++] = c;
    }
    out.pieces[n++] = {};
  }
  return out;
}

constexpr auto kDocument = packDocument<storedPieces(), storedBytes()>();

// Writes one item of the document; Slot::None ends the line.
void writePiece(App& app, const StoredPiece& piece) {
  Console& con = app.con;
  Projekt& p = app.projekt;
  switch (piece.slot) {
    case Slot::None:
      con.endLine(kChannel);
      break;
    case Slot::Text:
      con.printText(kChannel, kDocument.text(piece));
      break;
    case Slot::Utf8:
      con.printUtf8(kChannel, kDocument.text(piece));
      break;
    case Slot::Number:
      con.printNumber(kChannel, p.*piece.field);
      break;
    case Slot::Centimetres: {
      // A product too large for a single goes to the handler; skipped, the
      // cell is left without its number.
      float centimetres = 0;
      if (con.failures().attempt([&] { centimetres = toSingle(Wide{p.*piece.field} * 100); })) {
        con.printNumber(kChannel, centimetres);
      }
      break;
    }
    case Slot::Pi:
      con.printNumber(kChannel, kPi);
      break;
    case Slot::Zone:
      con.printZone(kChannel);
      break;
    case Slot::Date:
      con.printText(kChannel, con.dateText());
      break;
    case Slot::Time:
      con.printText(kChannel, con.timeText());
      break;
    case Slot::Web:
      con.printText(kChannel, texts::webAdresa());
      break;
    case Slot::Mail:
      con.printText(kChannel, texts::kontaktEmail());
      break;
    case Slot::Verdict:
      con.printText(kChannel, p.verdikt);
      break;
    case Slot::VerdictColour:
      con.printText(kChannel, p.barvaVerdiktu);
      break;
    case Slot::Round:
      roundInPlace(app, p.*piece.field);
      break;
  }
}

}  // namespace

void Protokol(App& app) {
  Console& con = app.con;
  Projekt& p = app.projekt;
  app.log.line("Procedura - Protokol"_cp);
  Tapeta(app);
  line(app, kTitle);
  con.endLine(kConsole);
  line(app, "- Data budou uložena do souboru typu HTML verze 3.2!"_cp);
  line(app, "- Po uložení se soubor otevře v implicitním internetovém prohlížeči (např. IE). "_cp);
  line(app, texts::kPathHint1);
  line(app, texts::kPathHint2);
  con.endLine(kConsole);
  p.nazevSouboru =
      askShortName(app, "Zadejte název souboru pro uložení protokolu (BEZ přípony *.htm)"_cp);
  con.endLine(kConsole);
  p.nazevSouboru += "."_cp;
  p.nazevSouboru += "htm"_cp;
  line(app, "Čekejte prosím"_cp);
  line(app, std::string("Vytváření protokolu"_cp) + " " + p.nazevSouboru);

  app.log.line("Vytváření souboru "_cp, p.nazevSouboru);
  static_cast<void>(con.openFile(p.nazevSouboru, kChannel, FileMode::Output, FileKind::Report,
                                 FileEncoding::Utf8));
  app.log.line("Začátek - Ukládání do souboru "_cp, p.nazevSouboru);
  for (const StoredPiece& piece : kDocument.pieces) writePiece(app, piece);
  const bool written = con.closeFile(kChannel);
  if (!written) app.log.line("Soubor "_cp, p.nazevSouboru, " nebyl zapsán"_cp);

  line(app, std::string("Otevírání protokolu"_cp) + " " + p.nazevSouboru);
  app.log.line("Začátek - Otevírání exportovaného souboru "_cp, p.nazevSouboru);
  // A report that was not written is not shown: the browser would show an
  // older file of that name, or none.
  if (written) {
    // The outcome of the viewer is not examined, and a viewer that cannot be
    // started was reported to the user already.
    static_cast<void>(con.openDocument(p.nazevSouboru));
  }
  app.log.line("Konec - ukládání do souboru "_cp, p.nazevSouboru);
}

}  // namespace plovenka
