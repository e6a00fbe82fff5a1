'use strict';
// Keys written as the end-to-end cases write them (4<Enter>, <C-c>, <F1>,
// žena ...) as the key events a real keyboard gives the browser: for each
// key a keydown (with its text where it types one) and a keyup, through the
// DevTools protocol's Input.dispatchKeyEvent.

const kNamed = {
  Enter: {key: 'Enter', code: 'Enter', keyCode: 13, text: '\r'},
  Esc: {key: 'Escape', code: 'Escape', keyCode: 27},
  BS: {key: 'Backspace', code: 'Backspace', keyCode: 8},
  Tab: {key: 'Tab', code: 'Tab', keyCode: 9},
  Del: {key: 'Delete', code: 'Delete', keyCode: 46},
  Ins: {key: 'Insert', code: 'Insert', keyCode: 45},
  Home: {key: 'Home', code: 'Home', keyCode: 36},
  End: {key: 'End', code: 'End', keyCode: 35},
  Left: {key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37},
  Up: {key: 'ArrowUp', code: 'ArrowUp', keyCode: 38},
  Right: {key: 'ArrowRight', code: 'ArrowRight', keyCode: 39},
  Down: {key: 'ArrowDown', code: 'ArrowDown', keyCode: 40},
  PgUp: {key: 'PageUp', code: 'PageUp', keyCode: 33},
  PgDn: {key: 'PageDown', code: 'PageDown', keyCode: 34},
};
for (let n = 1; n <= 12; ++n) kNamed[`F${n}`] = {key: `F${n}`, code: `F${n}`, keyCode: 111 + n};

// The keys of a Czech keyboard (QWERTZ) by the letter they type unshifted.
const kCzech = {
  'ě': 'Digit2', 'š': 'Digit3', 'č': 'Digit4', 'ř': 'Digit5', 'ž': 'Digit6',
  'ý': 'Digit7', 'á': 'Digit8', 'í': 'Digit9', 'é': 'Digit0', 'ú': 'BracketLeft',
  'ů': 'Semicolon', 'y': 'KeyZ', 'z': 'KeyY',
};
const kPunctuation = {
  ' ': ['Space', 32], '.': ['Period', 190], ',': ['Comma', 188], '-': ['Minus', 189],
  '/': ['Slash', 191], ';': ['Semicolon', 186], '=': ['Equal', 187], '[': ['BracketLeft', 219],
  ']': ['BracketRight', 221], '\\': ['Backslash', 220], "'": ['Quote', 222], '`': ['Backquote', 192],
};
const kShifted = {
  '!': '1', '@': '2', '#': '3', '$': '4', '%': '5', '^': '6', '&': '7', '*': '8', '(': '9',
  ')': '0', '_': '-', '+': '=', '{': '[', '}': ']', '|': '\\', ':': ';', '"': "'", '<': ',',
  '>': '.', '?': '/', '~': '`',
};

// The key that types `ch` (one character).
function characterKey(ch) {
  if (kCzech[ch] && ch !== 'y' && ch !== 'z') {
    // The digit row of a Czech keyboard; keyCode as Chromium gives it there.
    return {key: ch, code: kCzech[ch], keyCode: 0, text: ch};
  }
  if (/^[a-z]$/.test(ch)) return {key: ch, code: `Key${ch.toUpperCase()}`, keyCode: ch.toUpperCase().charCodeAt(0), text: ch};
  if (/^[A-Z]$/.test(ch)) return {key: ch, code: `Key${ch}`, keyCode: ch.charCodeAt(0), text: ch, shift: true};
  if (/^[0-9]$/.test(ch)) return {key: ch, code: `Digit${ch}`, keyCode: ch.charCodeAt(0), text: ch};
  if (kPunctuation[ch]) return {key: ch, code: kPunctuation[ch][0], keyCode: kPunctuation[ch][1], text: ch};
  if (kShifted[ch]) return {...characterKey(kShifted[ch]), key: ch, text: ch, shift: true};
  // Any other character: as an input method gives it, with no key of its own.
  return {key: ch, code: '', keyCode: 0, text: ch};
}

// The keys of `keys` in order: {key, code, keyCode, text?, ctrl?, shift?}.
function parseKeys(keys) {
  const out = [];
  for (let pos = 0; pos < keys.length;) {
    if (keys[pos] !== '<') {
      const ch = String.fromCodePoint(keys.codePointAt(pos));
      out.push(characterKey(ch));
      pos += ch.length;
      continue;
    }
    const close = keys.indexOf('>', pos);
    if (close < 0) throw new Error(`unclosed < in keys: ${keys}`);
    const name = keys.slice(pos + 1, close);
    pos = close + 1;
    if (name === 'lt') {
      out.push(characterKey('<'));
    } else if (name === 'C-End') {
      out.push({...kNamed.End, ctrl: true});
    } else if (/^C-[a-z]$/.test(name)) {
      const letter = name[2];
      out.push({key: letter, code: `Key${letter.toUpperCase()}`, keyCode: letter.toUpperCase().charCodeAt(0), ctrl: true});
    } else if (/^U\+[0-9A-Fa-f]+$/.test(name)) {
      out.push(characterKey(String.fromCodePoint(parseInt(name.slice(2), 16))));
    } else if (kNamed[name]) {
      out.push(kNamed[name]);
    } else {
      throw new Error(`unknown key <${name}>`);
    }
  }
  return out;
}

// Whether the browser can be given these keys as key events at all: the
// terminal's own byte sequences (C1 controls, escape sequences typed as keys)
// are not keys of a keyboard.
function typeable(keys) {
  if (/<Esc>[[\]P_^O\\]/.test(keys)) return false;
  return parseKeys(keys).every((k) => {
    const cp = k.text ? k.text.codePointAt(0) : 0x41;
    return !(cp >= 0x80 && cp < 0xa0);
  });
}

async function pressKey(cdp, k) {
  const modifiers = (k.ctrl ? 2 : 0) | (k.shift ? 8 : 0);
  const base = {modifiers, key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode,
                nativeVirtualKeyCode: k.keyCode};
  const modifierKey = async (type, key, code, keyCode) =>
    cdp.send('Input.dispatchKeyEvent', {type, key, code, windowsVirtualKeyCode: keyCode, modifiers});
  if (k.ctrl) await modifierKey('rawKeyDown', 'Control', 'ControlLeft', 17);
  if (k.shift) await modifierKey('rawKeyDown', 'Shift', 'ShiftLeft', 16);
  const typesText = k.text && !k.ctrl;
  await cdp.send('Input.dispatchKeyEvent', {
    ...base,
    type: typesText ? 'keyDown' : 'rawKeyDown',
    ...(typesText ? {text: k.text, unmodifiedText: k.text} : {}),
  });
  await cdp.send('Input.dispatchKeyEvent', {...base, type: 'keyUp'});
  if (k.shift) await modifierKey('keyUp', 'Shift', 'ShiftLeft', 16);
  if (k.ctrl) await modifierKey('keyUp', 'Control', 'ControlLeft', 17);
}

async function typeKeys(cdp, keys) {
  for (const k of parseKeys(keys)) await pressKey(cdp, k);
}

module.exports = {parseKeys, typeable, typeKeys, pressKey};
