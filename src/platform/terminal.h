#pragma once
// The seam between the console model and a real (or scripted) terminal.

#include <cstdint>
#include <optional>

#include "base/key.h"
#include "base/screen.h"

namespace plovenka {

// How long Terminal::readKey waits for a key. Waiting takes no time while
// nobody types: the read sleeps until a key, a signal or a resize comes (a
// resize is dealt with inside, the screen drawn again for the new size).
enum class KeyWait : std::uint8_t {
  None,    // nullopt at once when no key is waiting
  Moment,  // nullopt when none comes within a moment (kKeyBurstGapMs): the
           // keys of a paste or of a burst of typing come closer together
  Key,     // until a key comes
};
inline constexpr int kKeyBurstGapMs = 50;

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Makes the terminal show the model. Called when the program is about to wait
  // for a key, not after every print.
  virtual void show(const Screen& screen) = 0;

  // The next key, waiting for it as `wait` says. Once the input has ended
  // every call returns Key::EndOfInput.
  virtual std::optional<Key> readKey(KeyWait wait) = 0;

  // Drops the keys typed ahead that nothing has read yet: after the break key
  // at the line input, which ends the program, they are not for the shell.
  virtual void discardTypedAhead() = 0;

  // Drops the characters typed ahead that the line input would refuse one by
  // one (its line is full): the plain characters that wait, up to the first
  // key of another kind (Enter, an editing key, the break key ...), which is
  // read as usual. Only for speed: a terminal may drop fewer, or none.
  virtual void dropTypedCharacters() {}

  virtual void beep() = 0;

  // Hands the terminal back in its normal mode (for a program run meanwhile),
  // and takes it again; after `resume` the next `show` redraws everything.
  virtual void suspend() = 0;
  virtual void resume() = 0;

  // Whether the program has been asked to end (the break key, a hang-up, the
  // end of input) since the last key was read, for waits outside readKey.
  virtual bool endRequested() const { return false; }
};

}  // namespace plovenka
