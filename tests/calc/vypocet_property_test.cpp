// The calculation against an independent evaluation in binary128. Each
// stored field is checked against its expression evaluated there from the
// singles stored before it, rounded to single once; an overflow must leave the
// field as it was (the handler answered skip) and raise code 6. binary128
// holds every product of three singles exactly, so this is the exactly
// rounded result. Where that exact value lies within extended precision's own
// rounding error of a boundary between two singles, the 80-bit evaluation may
// end on the other side: such departures are counted and shown, not failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "calc/vypocet.h"
#include "support/calc_run.h"
#include "support/file_order.h"

namespace plovenka::test {
namespace {

__extension__ typedef __float128 Quad;
__extension__ typedef unsigned __int128 QuadBits;

const float kPi = std::bit_cast<float>(0x40490FDCu);

// Every float of the record, for the bit-for-bit comparison.
struct FloatField {
  const char* name;
  float Projekt::*member;
};
constexpr std::array<FloatField, 48> kFloats = {{
    {"barvaTextu", &Projekt::barvaTextu},
    {"vyskaHlavy", &Projekt::vyskaHlavy},
    {"delkaHlavy", &Projekt::delkaHlavy},
    {"sirkaHlavy", &Projekt::sirkaHlavy},
    {"prumerKrku", &Projekt::prumerKrku},
    {"vyskaKrku", &Projekt::vyskaKrku},
    {"vyskaTela", &Projekt::vyskaTela},
    {"sirkaTela", &Projekt::sirkaTela},
    {"hloubkaTela", &Projekt::hloubkaTela},
    {"prumerRukyMax", &Projekt::prumerRukyMax},
    {"prumerRukyMin", &Projekt::prumerRukyMin},
    {"delkaRuky", &Projekt::delkaRuky},
    {"delkaDlane", &Projekt::delkaDlane},
    {"sirkaDlane", &Projekt::sirkaDlane},
    {"vyskaDlane", &Projekt::vyskaDlane},
    {"prumerNohyMax", &Projekt::prumerNohyMax},
    {"prumerNohyMin", &Projekt::prumerNohyMin},
    {"delkaNohy", &Projekt::delkaNohy},
    {"delkaChodidla", &Projekt::delkaChodidla},
    {"sirkaChodidla", &Projekt::sirkaChodidla},
    {"vyskaChodidla", &Projekt::vyskaChodidla},
    {"plochaHlavy", &Projekt::plochaHlavy},
    {"objemHlavy", &Projekt::objemHlavy},
    {"objemKrku", &Projekt::objemKrku},
    {"objemTela", &Projekt::objemTela},
    {"plochaDlane", &Projekt::plochaDlane},
    {"prumerRuky", &Projekt::prumerRuky},
    {"objemRukou", &Projekt::objemRukou},
    {"objemRuky", &Projekt::objemRuky},
    {"prumerNohy", &Projekt::prumerNohy},
    {"plochaChodidla", &Projekt::plochaChodidla},
    {"plochaNohy", &Projekt::plochaNohy},
    {"objemNohou", &Projekt::objemNohou},
    {"objemNohy", &Projekt::objemNohy},
    {"objemCloveka", &Projekt::objemCloveka},
    {"vlastniObjem", &Projekt::vlastniObjem},
    {"vyskaCloveka", &Projekt::vyskaCloveka},
    {"hustotaCloveka", &Projekt::hustotaCloveka},
    {"zaokrouhlovana", &Projekt::zaokrouhlovana},
    {"zaloha", &Projekt::zaloha},
    {"mazatLog", &Projekt::mazatLog},
    {"hustotaVody", &Projekt::hustotaVody},
    {"hmotnost", &Projekt::hmotnost},
    {"gravitacniZrychleni", &Projekt::gravitacniZrychleni},
    {"silaGravitacni", &Projekt::silaGravitacni},
    {"silaVztlakova", &Projekt::silaVztlakova},
    {"rozdilSil", &Projekt::rozdilSil},
    {"barvaVerdiktuKod", &Projekt::barvaVerdiktuKod},
}};

// The measurements, the inputs the calculation reads.
constexpr auto kMeasurementFields = measurementFields();

// Extended precision rounds each operation to 64 significant bits; the bound
// below covers that and binary128's own rounding of wide sums.
const Quad kUnit =
    Quad{1} / (Quad{1} * (1ull << 63) * 2) + Quad{1} / (Quad{1} * (1ull << 63) * (1ull << 47));

Quad magnitude(Quad v) {
  return v < 0 ? -v : v;
}

// Whether extended precision holds the value exactly: binary128 keeps 112
// fraction bits, the 80-bit format 63.
bool fitsExtended(Quad v) {
  const auto bits = std::bit_cast<QuadBits>(v);
  return (bits & ((QuadBits{1} << 49) - 1)) == 0;
}

// The largest error of one extended-precision rounding of `v`.
Quad roundingError(Quad v) {
  return fitsExtended(v) ? 0 : magnitude(v) * kUnit;
}

// What one store of the calculation may give: the exact value rounded to
// single, or, when the exact value lies within `bound` of a boundary between
// two singles, either neighbour. Infinity stands for an overflow.
struct Expected {
  float low, high;
  bool exact() const {
    return std::bit_cast<std::uint32_t>(low) == std::bit_cast<std::uint32_t>(high);
  }
};
Expected expect(Quad value, Quad bound) {
  if (bound == 0) return {static_cast<float>(value), static_cast<float>(value)};
  return {static_cast<float>(value - bound), static_cast<float>(value + bound)};
}

// Each stored field checked against its expression in binary128, evaluated
// from the operands the calculation stored before it: one wrong store shows
// at its own field and is not carried into the later ones.
class Reference {
 public:
  Reference(const Projekt& before, const Projekt& after) : before_(before), after_(after) {}

  void check() {
    const Projekt& b = before_;
    const Projekt& a = after_;
    field("plochaHlavy", &Projekt::plochaHlavy, q(b.sirkaHlavy) * b.delkaHlavy, 0);
    field("objemHlavy", &Projekt::objemHlavy, q(a.plochaHlavy) * b.vyskaHlavy, 0);
    const float plochaKrku = area(b.prumerKrku);
    field("objemKrku", &Projekt::objemKrku, q(plochaKrku) * b.vyskaKrku, 0);
    product("objemTela", &Projekt::objemTela, q(b.vyskaTela) * b.sirkaTela * b.hloubkaTela);
    field("plochaDlane", &Projekt::plochaDlane, q(b.sirkaDlane) * b.delkaDlane, 0);
    product("prumerRuky", &Projekt::prumerRuky, (q(b.prumerRukyMax) + b.prumerRukyMin) / 2);
    const float plochaRuky = area(a.prumerRuky);
    product("objemRuky", &Projekt::objemRuky,
            q(plochaRuky) * b.delkaRuky + q(a.plochaDlane) * b.vyskaDlane);
    field("objemRukou", &Projekt::objemRukou, q(a.objemRuky) * 2, 0);
    product("prumerNohy", &Projekt::prumerNohy, (q(b.prumerNohyMax) + b.prumerNohyMin) / 2);
    product("plochaNohy", &Projekt::plochaNohy, q(a.prumerNohy) * a.prumerNohy * kPi / 4);
    field("plochaChodidla", &Projekt::plochaChodidla, q(b.sirkaChodidla) * b.delkaChodidla, 0);
    product("objemNohy", &Projekt::objemNohy,
            q(a.plochaNohy) * b.delkaNohy + q(a.plochaChodidla) * b.vyskaChodidla);
    field("objemNohou", &Projekt::objemNohou, q(a.objemNohy) * 2, 0);
    if (b.vlastniObjem == 0) {
      sum("objemCloveka", &Projekt::objemCloveka,
          {a.objemHlavy, a.objemKrku, a.objemTela, a.objemRukou, a.objemNohou});
    }
    sum("vyskaCloveka", &Projekt::vyskaCloveka,
        {b.vyskaHlavy, b.vyskaKrku, b.vyskaTela, b.delkaNohy, b.vyskaChodidla});
    field("silaGravitacni", &Projekt::silaGravitacni, q(b.hmotnost) * b.gravitacniZrychleni, 0);
    product("silaVztlakova", &Projekt::silaVztlakova,
            q(b.hustotaVody) * b.gravitacniZrychleni * a.objemCloveka);
    product("rozdilSil", &Projekt::rozdilSil, q(a.silaGravitacni) - a.silaVztlakova);
    if (a.objemCloveka != 0) {
      product("hustotaCloveka", &Projekt::hustotaCloveka, q(b.hmotnost) / a.objemCloveka);
    }
    for (const FloatField& f : kFloats) {
      if (!checked(f.member)) same(f.name, a.*f.member, b.*f.member);
    }
  }

  std::string faults;      // fields that are wrong
  std::string departures;  // fields where the calculation took the other neighbour
  int boundaries = 0;      // stores whose exact value was that close to a boundary
  int requiredCodes = 0, possibleCodes = 0;

 private:
  static Quad q(float v) { return v; }

  // A squared-diameter area of a working value; these never come near a
  // boundary (checked over every mantissa), so the exact rounding is the value.
  float area(float diameter) {
    const Quad value = q(diameter) * diameter * kPi / 4;
    const Expected e = expect(value, roundingError(value));
    if (!e.exact()) faults += " [circle area near a boundary: adjust the oracle]";
    if (std::isinf(e.low)) {
      ++requiredCodes, ++possibleCodes;
      return 0;  // the working value keeps its start value after skip
    }
    return e.low;
  }

  // An expression rounded once in extended precision.
  void product(const char* name, float Projekt::*member, Quad value) {
    field(name, member, value, roundingError(value));
  }
  // A sum of five singles from left to right: four roundings.
  void sum(const char* name, float Projekt::*member, std::array<float, 5> terms) {
    Quad partial = terms[0], bound = 0;
    for (std::size_t i = 1; i < terms.size(); ++i) {
      partial += terms[i];
      bound += roundingError(partial);
    }
    // Twice the bound: the partial sums in extended precision differ a little from these.
    field(name, member, partial, bound * 2);
  }

  void field(const char* name, float Projekt::*member, Quad value, Quad bound) {
    done_.push_back(member);
    const Expected e = expect(value, bound);
    const float got = after_.*member, old = before_.*member;
    const bool mayFail = std::isinf(e.low) || std::isinf(e.high);
    const bool mustFail = std::isinf(e.low) && std::isinf(e.high);
    possibleCodes += mayFail, requiredCodes += mustFail;
    if (!e.exact()) ++boundaries;
    if (mustFail) return same(name, got, old);
    if (mayFail && bits(got) == bits(old)) return;
    const float lo = std::min(e.low, e.high), hi = std::max(e.low, e.high);
    const float rounded = static_cast<float>(value);
    if (bits(got) == bits(rounded)) return;
    if (!e.exact() && got >= lo && got <= hi) {
      departures += describe(name, got, rounded);
      return;
    }
    faults += describe(name, got, rounded);
  }

  void same(const char* name, float got, float want) {
    if (bits(got) != bits(want)) faults += describe(name, got, want);
  }
  bool checked(float Projekt::*member) const {
    return std::find(done_.begin(), done_.end(), member) != done_.end();
  }
  static std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }
  static std::string describe(const char* name, float got, float want) {
    char buf[128];
    std::snprintf(buf, sizeof buf, " [%s %a, exactly rounded %a]", name, static_cast<double>(got),
                  static_cast<double>(want));
    return buf;
  }

  const Projekt& before_;
  const Projekt& after_;
  std::vector<float Projekt::*> done_;
};

// Random records: realistic entries most of the time, singles of any size
// and sign (zeros and tiny values included) in the rest, and now and then
// values large enough to overflow.
class RecordMaker {
 public:
  explicit RecordMaker(std::uint64_t seed) : rng_(seed) {}

  void fill(Projekt& p) {
    const auto profile = pick(10);  // 0..5 realistic, 6..8 wide, 9 any single
    auto value = [&](float realistic) {
      if (profile < 6) return pick(50) == 0 ? 0.0f : realistic;
      if (profile < 9) return wide();
      return anySingle();
    };
    for (auto field : kMeasurementFields) {
      p.*field = value(cm(static_cast<float>(pick(25000)) / 100));  // 0 to 250 cm in 0.01 cm
    }
    p.hmotnost = value(static_cast<float>(pick(2000)) / 10);
    p.gravitacniZrychleni = value(static_cast<float>(pick(3000)) / 100);
    p.hustotaVody = value(static_cast<float>(800 + static_cast<double>(pick(4000)) / 10.0));
    p.vlastniObjem = static_cast<float>(pick(2));
    p.objemCloveka = value(static_cast<float>(pick(200000)) / 1e6f);
    // Results of an earlier pass, so that a skipped store shows.
    for (auto field : {&Projekt::plochaHlavy, &Projekt::objemHlavy, &Projekt::objemKrku,
                       &Projekt::objemTela, &Projekt::plochaDlane, &Projekt::prumerRuky,
                       &Projekt::objemRukou, &Projekt::objemRuky, &Projekt::prumerNohy,
                       &Projekt::plochaChodidla, &Projekt::plochaNohy, &Projekt::objemNohou,
                       &Projekt::objemNohy, &Projekt::vyskaCloveka, &Projekt::hustotaCloveka,
                       &Projekt::silaGravitacni, &Projekt::silaVztlakova, &Projekt::rozdilSil}) {
      p.*field = wide();
    }
  }

 private:
  std::uint64_t pick(std::uint64_t n) { return rng_() % n; }
  // Either sign, any mantissa, magnitude from 2^-40 to 2^40, or zero.
  float wide() {
    if (pick(20) == 0) return pick(2) ? 0.0f : -0.0f;
    const float mantissa = 1 + static_cast<float>(pick(1u << 23)) / (1u << 23);
    const float v = std::ldexp(mantissa, static_cast<int>(pick(81)) - 40);
    return pick(2) ? -v : v;
  }
  // Any finite single, subnormals and the largest ones included.
  float anySingle() {
    for (;;) {
      const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng_()));
      if (std::isfinite(v)) return v;
    }
  }
  std::mt19937_64 rng_;
};

std::string describe(const Projekt& p) {
  std::string text;
  char buf[64];
  for (auto field : kMeasurementFields) {
    std::snprintf(buf, sizeof buf, "%a ", static_cast<double>(p.*field));
    text += buf;
  }
  std::snprintf(buf, sizeof buf, "| m %a g %a water %a own %g volume %a",
                static_cast<double>(p.hmotnost), static_cast<double>(p.gravitacniZrychleni),
                static_cast<double>(p.hustotaVody), static_cast<double>(p.vlastniObjem),
                static_cast<double>(p.objemCloveka));
  return text + buf;
}

TEST(VypocetProperty, AgreesBitForBitWithBinary128Evaluation) {
  CalcRun c;
  RecordMaker maker(20041203);
  constexpr int kRecords = 20000;
  int faulty = 0, overflows = 0, boundaries = 0, departures = 0;
  std::string examples;
  for (int i = 0; i < kRecords && faulty < 5; ++i) {
    maker.fill(c.p);
    const Projekt before = c.p;
    c.codes.clear();
    Vypocet(c.app);
    Reference ref(before, c.p);
    ref.check();
    const int codes = static_cast<int>(c.codes.size());
    if (codes < ref.requiredCodes || codes > ref.possibleCodes ||
        std::count(c.codes.begin(), c.codes.end(), 6) != codes) {
      ref.faults += " [" + std::to_string(codes) + " failure codes]";
    }
    overflows += codes > 0;
    boundaries += ref.boundaries > 0;
    if (!ref.faults.empty()) {
      ++faulty;
      ADD_FAILURE() << "record " << i << ": " << describe(before) << "\n  wrong:" << ref.faults;
    } else if (!ref.departures.empty()) {
      if (departures++ < 2) examples += "\n  record " + describe(before) + "\n   " + ref.departures;
    }
    if (i % 1000 == 999) std::filesystem::resize_file("plovenka.log", 0);
  }
  // The records must reach the overflow path too, or the skips go untested.
  EXPECT_GT(overflows, kRecords / 100);
  // Where the exact value lies within extended precision's error of a
  // boundary between two singles, the calculation may take either neighbour:
  // that is the 80-bit convention, not a fault. Say how often it happened.
  if (departures > 0) {
    std::printf("%d of %d records came that close to a boundary, %d took the other neighbour:%s\n",
                boundaries, kRecords, departures, examples.c_str());
  }
}

// Extended precision is not exact: a result lands on a midpoint between two
// singles when the part of the exact value below its 64th bit is lost, and
// then rounds to even instead of away from the midpoint. These records are
// built to do so. Sums whose terms lie more than 2^64 apart do it now and then
// (the random records above find some); a product of three singles only with
// a chance of about 2^-40. The calculation follows the 80-bit convention.
TEST(VypocetProperty, ExtendedPrecisionRoundsTwiceAtConstructedMidpoints) {
  struct Case {
    void (*fill)(Projekt&);
    float Projekt::*field;
    float extended;
    std::string departure;
  };
  const Case cases[] = {
      // Three factors: the exact 72-bit product lies just below a midpoint.
      {[](Projekt& p) {
         p.vyskaTela = 0x1.a8c308p-1f, p.sirkaTela = 0x1.7c5c5ep-2f, p.hloubkaTela = 0x1.dc273p-2f;
       },
       &Projekt::objemTela, 0x1.257598p-3f,
       " [objemTela 0x1.257598p-3, exactly rounded 0x1.257596p-3]"},
      // A palm of 4097 x 4097 x 1 is a midpoint; the arm's 2^-60 is lost beside it.
      {[](Projekt& p) {
         p.sirkaDlane = 4097, p.delkaDlane = 1, p.vyskaDlane = 4097;
         p.prumerRukyMax = p.prumerRukyMin = 0x1p-20f, p.delkaRuky = 0x1p-20f;
       },
       &Projekt::objemRuky, 16785408.0f,
       " [objemRuky 0x1.002p+24, exactly rounded 0x1.002002p+24]"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.departure);
    CalcRun c;
    k.fill(c.p);
    const Projekt before = c.p;
    Vypocet(c.app);
    EXPECT_EQ(c.p.*k.field, k.extended);
    Reference ref(before, c.p);
    ref.check();
    EXPECT_EQ(ref.faults, "");
    EXPECT_EQ(ref.departures, k.departure);
  }
}

}  // namespace
}  // namespace plovenka::test
