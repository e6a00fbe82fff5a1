#include "text/number_input.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "base/cp852.h"
#include "base/failure.h"
#include "support/failure_code.h"
#include "text/number_text.h"

namespace plovenka {
namespace {

constexpr float kLeastSingle = std::numeric_limits<float>::denorm_min();

struct NumberCase {
  std::string line;
  float value;
};

TEST(NumberEntry, AcceptedLines) {
  const NumberCase cases[] = {
      {"", 0.0f},
      {"   ", 0.0f},
      {"\t", 0.0f},
      {"70", 70.0f},
      {" 70 ", 70.0f},
      {"+5", 5.0f},
      {"-5", -5.0f},
      {"1 000", 1000.0f},
      {"- 1 . 5\t", -1.5f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"-.0712", -0.0712f},
      {"1.234E-05", 1.234e-5f},
      {" 1E+07 ", 1e7f},
      {"1e3", 1000.0f},
      {"1D3", 1000.0f},
      {"1d-3", 0.001f},
      {"2.5E+2", 250.0f},
      {"1E", 1.0f},  // an exponent without digits counts as 0
      {"1E+", 1.0f},
      {"9.80665", 9.80665f},
      {"998.2", 998.2f},
      {"00000.000001", 1e-6f},
      {"9999999.5", 1e7f},
      {"70.5!", 70.5f},
      {"70.5#", 70.5f},
      {"12 %", 12.0f},
      {"-32768%", -32768.0f},
      {"32767%", 32767.0f},
      {"1.0%", 1.0f},
      {"2E2%", 200.0f},
      {"123456&", 123456.0f},
      {"-2147483648&", -2147483648.0f},
      {"&H1F", 31.0f},
      {"&hff", 255.0f},
      {"&H 1F", 31.0f},
      {"&O17", 15.0f},
      {"&17", 15.0f},
      {"&HFFFFFFFF", 4294967295.0f},
      {"&H7FFF%", 32767.0f},
      {"&H7FFFFFFF&", 2147483647.0f},
  };
  for (const NumberCase& c : cases) {
    const NumberEntry e = readNumberEntry(c.line);
    EXPECT_EQ(e.fault, EntryFault::None) << '"' << c.line << '"';
    EXPECT_EQ(e.value, c.value) << '"' << c.line << '"';
  }
}

TEST(NumberEntry, RoundsToTheNearestSingle) {
  const float justAboveOne = std::nextafter(1.0f, 2.0f);
  const std::string half = "1.000000059604644775390625";  // 1 + 2^-24, halfway
  const NumberCase cases[] = {
      {"3.4028235E+38", FLT_MAX},
      {"-3.4028235E+38", -FLT_MAX},
      {"1.401298E-45", kLeastSingle},
      {"7.1E-46", kLeastSingle},  // just over half the least single
      {"8E-46", kLeastSingle},    // shown as " 1.401298E-45 "
      {"-8E-46", -kLeastSingle},
      {"7E-46", 0.0f},  // too small becomes zero
      {"9.9E-47", 0.0f},
      {"-1E-50", 0.0f},
      {"1E-999999999999", 0.0f},
      {"1.17549435E-38", FLT_MIN},
      {half, 1.0f},  // ties to even
      {half + "1", justAboveOne},
      {half + std::string(300, '0'), 1.0f},
      {half + std::string(300, '0') + "1", justAboveOne},  // a far digit still decides
      {"0." + std::string(250, '0') + "1E+251", 1.0f},
      {"1" + std::string(250, '0') + "E-250", 1.0f},
  };
  for (const NumberCase& c : cases) {
    const NumberEntry e = readNumberEntry(c.line);
    EXPECT_EQ(e.fault, EntryFault::None) << c.line;
    EXPECT_EQ(e.value, c.value) << c.line;
  }
  EXPECT_EQ(numberText(readNumberEntry("8E-46").value), " 1.401298E-45 ");
  EXPECT_FALSE(std::signbit(readNumberEntry("-0").value));
  EXPECT_FALSE(std::signbit(readNumberEntry("-1E-50").value));
}

// The edges of the conversion to the nearest single: exact midpoints (ties go
// to the even single) at the top of the range, among the denormals and below
// the least of them, whole numbers past 2^24, 200 digits and more, and where
// the range ends. A fault of Overflow stands for the line refused.
TEST(NumberEntry, EdgesOfTheNearestSingle) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const std::string maxHalfway = "3.40282356779733661637539395458142568448E+38";
  const std::string halfLeast =
      "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319"
      "094181060791015625E-46";
  const std::string oneAndHalfLeast =
      "2.10194769648722560638559437493487419692039291281477365763560242583468662402879090222995"
      "7282543182373046875E-45";
  const std::string twoAndHalfLeast =
      "3.50324616081204267730932395822479032820065485469128942939267070972447770671465150371659"
      "5470905303955078125E-45";
  const std::string belowLeastNormal =  // midway between the largest denormal and FLT_MIN
      "1.17549428075736429172788299103576651332285899275899042768296311842500306496517303855853"
      "24256680905818939208984375E-38";
  const std::string twoHundredDigits = "1." + std::string(199, '3');
  const struct {
    std::string line;
    float value;  // infinity: refused as an overflow
  } cases[] = {
      {maxHalfway, kInfinity},  // ties to even: the largest single is odd
      {maxHalfway.substr(0, maxHalfway.size() - 5) + "7E+38", FLT_MAX},
      {"3.4028235677973366E+38", FLT_MAX},
      {"3.4028236E+38", kInfinity},
      {"1E39", kInfinity},
      {"9.99999999E+38", kInfinity},
      {"1E38", 1e38f},
      {halfLeast, 0.0f},
      {halfLeast.substr(0, halfLeast.size() - 4) + "6E-46", kLeastSingle},
      {"7.0064923216240853E-46", 0.0f},
      {"1E-46", 0.0f},
      {"1E-45", kLeastSingle},
      {oneAndHalfLeast, 2 * kLeastSingle},  // to even among the denormals
      {twoAndHalfLeast, 2 * kLeastSingle},
      {"-" + twoAndHalfLeast, -2 * kLeastSingle},
      {belowLeastNormal, FLT_MIN},
      {"1.1754942E-38", std::nextafter(FLT_MIN, 0.0f)},
      {"16777217", 16777216.0f},  // 2^24 + 1: halfway, to even
      {"16777219", 16777220.0f},
      {"16777217.000000001", 16777218.0f},
      {"4294967295", 4294967296.0f},
      {twoHundredDigits, std::strtof(twoHundredDigits.c_str(), nullptr)},
      {twoHundredDigits + "E-40", std::strtof((twoHundredDigits + "E-40").c_str(), nullptr)},
      {"0." + std::string(44, '0') + "1" + std::string(200, '4'), kLeastSingle},
      {std::string(39, '9'), kInfinity},
      {std::string(38, '9'), 1e38f},
  };
  for (const auto& c : cases) {
    const NumberEntry e = readNumberEntry(c.line);
    if (std::isinf(c.value)) {
      EXPECT_EQ(e.fault, EntryFault::Overflow) << c.line;
      EXPECT_EQ(test::failureCode([&] { leadingNumber(c.line); }), 6) << c.line;
      continue;
    }
    EXPECT_EQ(e.fault, EntryFault::None) << c.line;
    EXPECT_EQ(e.value, c.value) << c.line;
    EXPECT_EQ(leadingNumber(c.line), c.value) << c.line;
  }
}

// Short numbers (up to 7 digits, powers of ten up to 10^10) take a quicker way
// than long ones; the same number written with one more digit takes the other.
TEST(NumberEntry, ShortAndLongFormsOfANumberReadTheSame) {
  std::mt19937 random(4);
  std::uniform_int_distribution<int> mantissa(1, 9'999'999), exponent(-10, 10);
  for (int i = 0; i < 100000; ++i) {
    const std::string m = std::to_string(mantissa(random));
    const int e = exponent(random);
    const std::string shortForm = m + "E" + std::to_string(e);
    const std::string longForm = m + "0E" + std::to_string(e - 1);
    ASSERT_EQ(readNumberEntry(shortForm).value, readNumberEntry(longForm).value) << shortForm;
    ASSERT_EQ(readNumberEntry("-" + shortForm).value, -readNumberEntry(longForm).value);
  }
}

TEST(NumberEntry, RejectedLines) {
  const struct {
    const char* line;
    EntryFault fault;
  } cases[] = {
      {"998,2", EntryFault::Redo},
      {"70kg", EntryFault::Redo},
      {"abc", EntryFault::Redo},
      {"1,5", EntryFault::Redo},
      {".", EntryFault::Redo},
      {"-", EntryFault::Redo},
      {"+", EntryFault::Redo},
      {"--1", EntryFault::Redo},
      {"1.2.3", EntryFault::Redo},
      {"1E5E", EntryFault::Redo},
      {"E5", EntryFault::Redo},
      {"&", EntryFault::Redo},
      {"&H", EntryFault::Redo},
      {"&8", EntryFault::Redo},
      {"&HG", EntryFault::Redo},
      {"-&H10", EntryFault::Redo},
      {"12!!", EntryFault::Redo},
      {"%", EntryFault::Redo},
      {"1%x", EntryFault::Redo},
      {"1.5%x", EntryFault::Redo},  // a bad ending wins over the type mark
      {"1E39", EntryFault::Overflow},
      {"-1E39", EntryFault::Overflow},
      {"3.4028236E+38", EntryFault::Overflow},
      {"1E999999999999999999", EntryFault::Overflow},
      {"&H100000000", EntryFault::Overflow},
      {"&O40000000000", EntryFault::Overflow},
      {"1E39!", EntryFault::Overflow},
      {"1.5%", EntryFault::TypeMismatch},
      {"32768%", EntryFault::TypeMismatch},
      {"-32769%", EntryFault::TypeMismatch},
      {"1E39%", EntryFault::TypeMismatch},
      {"1.5&", EntryFault::TypeMismatch},
      {"1.&", EntryFault::TypeMismatch},
      {"1E2&", EntryFault::TypeMismatch},
      {"2147483648&", EntryFault::TypeMismatch},
      {"&H8000%", EntryFault::TypeMismatch},
      {"&HFFFFFFFF&", EntryFault::TypeMismatch},
  };
  for (const auto& c : cases) {
    const NumberEntry e = readNumberEntry(c.line);
    EXPECT_EQ(e.fault, c.fault) << '"' << c.line << '"';
    EXPECT_EQ(e.value, 0.0f) << '"' << c.line << '"';
  }
}

// The nearest single to 1E-38 and to 1E+28 lies below the power of ten by more
// than half a unit of the seventh digit below it, so the few singles that
// print as these texts read back as a single that prints 9.999999E-39 and
// 9.999999E+27. These are the only texts that do not read back as themselves.
bool isPowerOfTenException(const std::string& text) {
  return text == " 1E-38 " || text == "-1E-38 " || text == " 1E+28 " || text == "-1E+28 ";
}

void expectReadsBackAsShown(float value) {
  const std::string text = numberText(value);
  const NumberEntry e = readNumberEntry(text);
  ASSERT_EQ(e.fault, EntryFault::None) << text;
  if (isPowerOfTenException(text)) return;
  EXPECT_EQ(numberText(e.value), text) << std::hexfloat << value << " -> " << e.value;
}

TEST(NumberEntry, EveryNumberTextReadsBackAsTheNumberItShows) {
  std::mt19937 random(852);
  for (int i = 0; i < 200000; ++i) {
    const auto bits = static_cast<std::uint32_t>(random());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) expectReadsBackAsShown(value);
  }
  // Ordinary magnitudes, where the plain form and its boundaries lie.
  std::uniform_real_distribution<float> exponent(-9.0f, 9.0f);
  for (int i = 0; i < 100000; ++i) {
    const float value = std::pow(10.0f, exponent(random));
    expectReadsBackAsShown(value);
    expectReadsBackAsShown(-value);
  }
  for (float value : {0.0f, -0.0f, 0.5f, -0.0712f, 1e-8f, 1e-7f, 1e6f, 1e7f, FLT_MAX, FLT_MIN,
                      kLeastSingle, 9999999.0f, 0x1.fffffep0f}) {
    expectReadsBackAsShown(value);
  }
}

TEST(NumberEntry, PowersOfTenWhoseNearestSingleShowsNines) {
  EXPECT_EQ(numberText(readNumberEntry("1E-38").value), " 9.999999E-39 ");
  EXPECT_EQ(numberText(readNumberEntry("-1E+28").value), "-9.999999E+27 ");
  // The next single up does print the power of ten.
  EXPECT_EQ(numberText(std::nextafter(readNumberEntry("1E+28").value, FLT_MAX)), " 1E+28 ");
}

struct TextCase {
  std::string line;
  std::string value;
  EntryFault fault;
};

TEST(TextEntry, ValuesAndRejectedLines) {
  const TextCase cases[] = {
      {"", "", EntryFault::None},
      {"   ", "", EntryFault::None},
      {" 1 ", "1", EntryFault::None},
      {"\t1", "1", EntryFault::None},
      {"a b  ", "a b", EntryFault::None},
      {"\"a,b\"", "a,b", EntryFault::None},
      {"  \" x \"  ", " x ", EntryFault::None},
      {"\"\"", "", EntryFault::None},
      {"\"abc", "abc", EntryFault::None},  // an unclosed quote takes the rest of the line
      {"ab\"c", "ab\"c", EntryFault::None},
      {std::string("Nový"_cp), std::string("Nový"_cp), EntryFault::None},
      {"1,2", "", EntryFault::Redo},
      {"1,", "", EntryFault::Redo},
      {",", "", EntryFault::Redo},
      {"\"abc\" x", "", EntryFault::Redo},
      {"\"abc\",", "", EntryFault::Redo},
  };
  for (const TextCase& c : cases) {
    const TextEntry e = readTextEntry(c.line);
    EXPECT_EQ(e.fault, c.fault) << '"' << c.line << '"';
    EXPECT_EQ(e.value, c.value) << '"' << c.line << '"';
  }
}

TEST(LeadingNumber, ReadsAsFarAsTheNumberGoes) {
  const NumberCase cases[] = {
      {"70", 70.0f},         {"70kg", 70.0f},      {"", 0.0f},          {"abc", 0.0f},
      {"-", 0.0f},           {".", 0.0f},          {"1.5E3x", 1500.0f}, {"70E", 70.0f},
      {"70E+x", 70.0f},      {"1,5", 1.0f},        {"12%", 12.0f},      {"1.5%", 1.5f},
      {"3000000000&", 3e9f}, {"&H1F", 31.0f},      {"&Hxyz", 0.0f},     {"\t7", 7.0f},
      {".5", 0.5f},          {"-.0712", -0.0712f}, {"1E-50", 0.0f},     {"1.2.3", 1.2f},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(leadingNumber(c.line), c.value) << c.line;
}

TEST(LeadingNumber, BeyondTheSingleRangeFailsWithCode6) {
  for (const char* field : {"1E39", "-1E40kg", "&H100000000"}) {
    try {
      leadingNumber(field);
      ADD_FAILURE() << field << " did not fail";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, FailureCode::Overflow) << field;
    }
  }
}

}  // namespace
}  // namespace plovenka
