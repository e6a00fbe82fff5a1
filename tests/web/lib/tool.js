'use strict';
// The end-to-end cases' readers of the terminal harness (tests/web/e2e_tool.cpp,
// built for node in build-web/web-tests): the case file, the golden screen's
// difference and the masked run log, the same code as on a terminal.
const fs = require('fs');
const path = require('path');

let tool;

async function load(dir) {
  if (tool) return tool;
  const file = path.join(dir, 'plovenka_e2e_tool.js');
  const create = require(file);
  // The binary handed over: this Emscripten would otherwise fetch() it.
  const module = await create({wasmBinary: fs.readFileSync(file.replace(/\.js$/, '.wasm'))});
  const call = (name, types, args) => {
    const out = module.ccall(name, 'string', types, args);
    if (out.startsWith('error: ')) throw new Error(out.slice(7));
    return out;
  };
  const hexBytes = (hex) => Buffer.from(hex, 'hex');
  tool = {
    readCase(file) {
      const c = JSON.parse(call('e2e_case', ['string'], [file]));
      c.path = file;
      c.cfg = c.cfg === null ? null : hexBytes(c.cfg);
      c.files = c.files.map(([name, hex]) => [name, hexBytes(hex)]);
      return c;
    },
    screenDifference: (golden, shownDump) =>
      call('e2e_screen_difference', ['string', 'string'], [golden, shownDump]),
    masked: (file, utf8) => call('e2e_masked', ['string', 'number'], [file, utf8 ? 1 : 0]),
    lineDiff: (want, got) => call('e2e_line_diff', ['string', 'string'], [want, got]),
  };
  return tool;
}

module.exports = {load};
