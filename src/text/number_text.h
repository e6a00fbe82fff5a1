#pragma once
// How numbers look on the console and in every file the program writes.

#include <cstdint>
#include <string>

namespace plovenka {

// The number text form of a single: a sign place (blank or "-"); the exact
// value rounded to 16 significant digits (ties to even), and these to at most
// 7 by the 8th digit alone, halves away from zero (so a value a little below
// such a half rounds up when its 16 digits reach it); no "0" before the point,
// the exponent form where the plain one needs more than 7 digit places, and
// one trailing blank: 0.5 -> " .5 ", 1e7 -> " 1E+07 ".
std::string numberText(float value);

// The integer print form: sign place, digits, trailing blank (53 -> " 53 ").
std::string integerText(std::int16_t value);

}  // namespace plovenka
