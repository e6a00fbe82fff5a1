// What a screen reader gets of the console. The coloured rows a person sees
// are hidden from it; it reads instead a plain copy of the screen (a row of
// text for each row, the cursor's row marked), the place of the cursor as
// the console's description, and, each time the program waits for a key,
// what changed since the last wait, said politely in a live region: the new
// lines from the top down and the prompt line last, a new screen once, the
// bell as a word. What the user types is not said again as the program echoes it:
// the screen reader says the typed keys itself.

const kBell = 'Pípnutí.';

// The kinds of keys (the program's Key::Kind, packed as kind * keyCodes +
// code) after which a change of the cursor's row alone is the echo of the
// line being edited: every key but Enter, Esc, Tab and the break key.
function editsTheLine(packed, keyCodes, kindChar, kindBreak) {
  const kind = Math.floor(packed / keyCodes);
  const code = packed % keyCodes;
  if (kind === kindBreak) return false;
  return !(kind === kindChar && (code === 13 || code === 27 || code === 9));
}

// A row as it is said: the lines and blocks of its frames, and the rules
// drawn of one character (===, ---), are not words.
function spokenText(row) {
  const text = row.replace(/[\u2500-\u259f]/g, ' ').replace(/\s+/g, ' ').trim();
  return /^([^\p{L}\p{N}])\1*$/u.test(text) ? '' : text;
}

// The rows of `next` that are new against `before`: not there at the same
// place, nor where the screen scrolled them to. The scroll is the one
// under which the most of the non-blank rows are found again.
function newRows(before, next) {
  const count = next.length;
  let best = 0;
  let bestFound = -1;
  for (let shift = 0; shift < count; shift++) {
    let found = 0;
    for (let r = 0; r + shift < count; r++) if (next[r] !== '' && next[r] === before[r + shift]) found++;
    if (found > bestFound) {
      best = shift;
      bestFound = found;
    }
  }
  const fresh = [];
  for (let r = 0; r < count; r++) {
    if (next[r] === '') continue;
    if (next[r] === before[r]) continue;
    if (r + best < count && next[r] === before[r + best]) continue;
    fresh.push(r);
  }
  return fresh;
}

// `rows` are the console's visual rows; `copy` is the element of the plain
// rows, `place` that of the cursor's place, `spoken` the live region; the
// rest is how the program packs its keys.
export function createReader({ rows, copy, place, spoken, keyCodes, kindChar, kindBreak }) {
  const count = rows.length;
  for (const row of rows) row.setAttribute('aria-hidden', 'true');
  const copyRows = [];
  for (let r = 0; r < count; r++) {
    const div = document.createElement('div');
    copyRows.push(div);
  }
  copy.replaceChildren(...copyRows);

  let heard = new Array(count).fill(''); // the rows as last said
  let heardCursor = -1;
  let onlyEdits = false; // every key since then edits the line (and there was one)
  let keys = 0;
  let bell = false;
  let markedRow = -1;

  function say(lines) {
    const out = lines.map((line) => {
      const p = document.createElement('p');
      p.textContent = line;
      return p;
    });
    spoken.replaceChildren(...out);
  }

  return {
    // A key the program is given.
    typed(packed) {
      onlyEdits = (keys === 0 || onlyEdits) && editsTheLine(packed, keyCodes, kindChar, kindBreak);
      keys++;
    },
    beep() {
      bell = true;
    },
    // A new start: nothing of the screen before is known.
    reset() {
      heard = new Array(count).fill('');
      heardCursor = -1;
      onlyEdits = false;
      keys = 0;
      bell = false;
      for (const div of copyRows) div.textContent = '';
      place.textContent = '';
      spoken.replaceChildren();
    },
    // The program waits for a key: the screen as it is now, with the cursor
    // at `row`, `col` (counted from 0; row -1 where it is hidden).
    waiting(row, col) {
      const next = rows.map((el) => el.textContent.trimEnd());
      for (let r = 0; r < count; r++) if (copyRows[r].textContent !== next[r]) copyRows[r].textContent = next[r];
      if (markedRow !== row) {
        if (markedRow >= 0) copyRows[markedRow].removeAttribute('aria-current');
        if (row >= 0) copyRows[row].setAttribute('aria-current', 'location');
        markedRow = row;
      }
      place.textContent = row >= 0 ? 'Kurzor: řádek ' + (row + 1) + ', sloupec ' + (col + 1) + '.' : '';

      let fresh = newRows(heard, next);
      // The echo of the line being typed (on the rows it has run over):
      // said already, as it was typed.
      const top = Math.min(row, heardCursor);
      const bottom = Math.max(row, heardCursor);
      if (onlyEdits && top >= 0 && fresh.every((r) => r >= top && r <= bottom)) fresh = [];
      // The prompt line goes with whatever else is said, last: what the
      // program now asks for.
      if (fresh.length && row >= 0 && next[row] !== '') fresh = [...fresh.filter((r) => r !== row), row];
      const lines = fresh.map((r) => spokenText(next[r])).filter((line) => line !== '');
      if (bell) lines.unshift(kBell);
      heard = next;
      heardCursor = row;
      onlyEdits = false;
      keys = 0;
      bell = false;
      if (lines.length) say(lines);
    },
  };
}
