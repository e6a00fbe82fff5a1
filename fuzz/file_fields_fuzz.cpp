// The file field input through a real file on a real channel: number and text
// fields read in the order that the first byte spells out, compared with the
// reference field rules, until the end of the file has been met by both kinds.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "console/channels.h"
#include "fuzz_support.h"
#include "reference.h"

using namespace plovenka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t order = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string path = fuzz::scratchDir() + "/fields.txt";
  fuzz::writeFile(path, bytes);

  Channels channels;
  channels.open(path, 1, FileMode::Input);
  const std::string_view readable = reference::readable(bytes);
  std::size_t pos = 0;
  bool numberEnded = false, textEnded = false;
  // Every read that finds a field moves on by at least one byte, so the end
  // comes within this many reads.
  for (std::size_t k = 0; k <= readable.size() + 2; ++k) {
    const bool number = (order >> (k % 8)) & 1;
    if (number) {
      const auto want = reference::numberField(readable, pos);
      const auto value = want ? reference::leadingNumber(want->text) : std::nullopt;
      try {
        const float got = channels.readNumberField(1);
        FUZZ_CHECK(want && value && fuzz::sameFloat(got, *value));
        FUZZ_CHECK(want->next > pos);
        pos = want->next;
        numberEnded = false;
      } catch (const Failure& failure) {
        // 62 at the end; 6 for a number beyond the single range, which stays unread.
        FUZZ_CHECK(failure.code ==
                   (want ? FailureCode::Overflow : FailureCode::InputPastEndOfFile));
        FUZZ_CHECK(!value);
        numberEnded = !want;
      }
    } else {
      const auto want = reference::textField(readable, pos);
      try {
        const std::string got = channels.readTextField(1);
        FUZZ_CHECK(want && got == want->text);
        FUZZ_CHECK(want->next > pos);
        pos = want->next;
        textEnded = false;
      } catch (const Failure& failure) {
        FUZZ_CHECK(failure.code == FailureCode::InputPastEndOfFile && !want);
        textEnded = true;
      }
    }
    if (numberEnded && textEnded) break;
  }
  FUZZ_CHECK(pos <= readable.size());
  // A number field skips only spaces, a text field also tabs; both end at the
  // end of what is readable.
  if (numberEnded && textEnded)
    FUZZ_CHECK(readable.find_first_not_of(' ', pos) == std::string_view::npos);
  channels.close(1);
  return 0;
}
