#pragma once
// The seam between the console model and a real (or scripted) terminal.

#include <optional>

#include "base/key.h"
#include "base/screen.h"

namespace plovenka {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Makes the terminal show the model. Called when the program is about to wait
  // for a key, not after every print.
  virtual void show(const Screen& screen) = 0;

  // The next key. With `wait` false it returns nullopt when no key is waiting
  // (it may idle a few milliseconds so that polling loops do not spin).
  // Once the input has ended every call returns Key::EndOfInput.
  virtual std::optional<Key> readKey(bool wait) = 0;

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
