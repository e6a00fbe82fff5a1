// The floor of the page's figures: the least a page built with the same
// toolchain does, one line of text drawn from WebAssembly, and then it waits
// (as the program waits for a key at its splash screen).
#include <emscripten.h>

int main() {
  // clang-format off
  EM_ASM({
    const row = document.getElementById('line');
    row.textContent = 'Plovenka: one line from WebAssembly';
    document.body.dataset.state = 'waiting';
  });
  // clang-format on
  return 0;
}
