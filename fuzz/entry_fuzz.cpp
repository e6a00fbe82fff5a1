// The number and text value rules of the line input, and the number at the
// start of a file field, against the plainly written reference rules; and
// every accepted number's text form reads back as a number with that text.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "fuzz_support.h"
#include "reference.h"
#include "text/number_input.h"
#include "text/number_text.h"

using namespace plovenka;

namespace {

reference::Fault faultOf(EntryFault f) {
  switch (f) {
    case EntryFault::None:
      return reference::Fault::None;
    case EntryFault::Redo:
      return reference::Fault::Redo;
    case EntryFault::Overflow:
      return reference::Fault::Overflow;
    case EntryFault::TypeMismatch:
      return reference::Fault::TypeMismatch;
  }
  return reference::Fault::Redo;
}

// The texts of the powers of ten whose nearest single lies below the lower end
// of the range of singles that print as that power: read back, they show
// 9.999999 and the power below.
bool powerOfTenException(const std::string& text) {
  return text == " 1E-38 " || text == "-1E-38 " || text == " 1E+28 " || text == "-1E+28 ";
}

void checkNumber(std::string_view line) {
  const NumberEntry got = readNumberEntry(line);
  const reference::Entry want = reference::numberEntry(line);
  FUZZ_CHECK(faultOf(got.fault) == want.fault);
  FUZZ_CHECK(fuzz::sameFloat(got.value, want.value));
  if (got.fault != EntryFault::None) return;

  const std::string text = numberText(got.value);
  const NumberEntry back = readNumberEntry(text);
  FUZZ_CHECK(back.fault == EntryFault::None);
  FUZZ_CHECK(numberText(back.value) == text || powerOfTenException(text));
}

void checkLeadingNumber(std::string_view field) {
  const auto want = reference::leadingNumber(field);
  try {
    const float got = leadingNumber(field);
    FUZZ_CHECK(want.has_value());
    FUZZ_CHECK(fuzz::sameFloat(got, *want));
  } catch (const Failure& failure) {
    FUZZ_CHECK(failure.code == FailureCode::Overflow);
    FUZZ_CHECK(!want.has_value());
  }
}

void checkText(std::string_view line) {
  const TextEntry got = readTextEntry(line);
  const reference::Text want = reference::textEntry(line);
  FUZZ_CHECK(faultOf(got.fault) == want.fault);
  FUZZ_CHECK(got.value == want.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  checkNumber(line);
  checkLeadingNumber(line);
  checkText(line);
  return 0;
}
