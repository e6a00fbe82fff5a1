// The console's size: the 80x25 cells as large as the window allows, each
// row a whole number of device pixels high, so that at any display scaling
// or zoom the rows' backgrounds meet and their tops fall on the pixel grid;
// and, where the window is too narrow rather than too low, never below a
// readable row (on a phone held upright the console is then wider than the
// window, and the stage pans to the cursor's cell).
// page.css draws the same size from the window's units until this runs.

// DejaVu Sans Mono: a cell's width and its height (the font's ascent and
// descent) in em, as page.css has them.
const CELL_W = 0.6021;
const CELL_H = 1.1641;
const COLS = 80;
const ROWS = 25;
// The smallest row read comfortably, in CSS pixels.
const MIN_ROW = 12;
// The help under the console is kept in the window while rows stay at
// least this high (not on a phone held sideways, which shows the whole
// console first).
const ROW_BESIDE_HELP = 16;

// The row's height in CSS pixels for a window of `width` x `height` CSS
// pixels at `ratio` device pixels to one, `reserved` of its height being the
// page's around the console: a whole number of device pixels.
export function rowHeight(width, height, ratio, reserved) {
  const byWidth = ((width * 0.98) / (COLS * CELL_W)) * CELL_H;
  const byHeight = (height - reserved) / ROWS;
  // Too narrow a window pans rather than shrink the text; too low a one
  // (a phone held sideways) shows the whole console.
  const wanted = Math.min(byHeight, Math.max(byWidth, MIN_ROW));
  // The browser lays out in 64ths of a CSS pixel: a row that is a whole
  // number of them too has every row's top on a device pixel.
  const most = Math.max(1, Math.floor(wanted * ratio + 1e-6));
  for (let device = most; device > most - 16 && device > 0; device--) {
    const units = (device / ratio) * 64;
    if (Math.abs(units - Math.round(units)) < 1e-6) return device / ratio;
  }
  return most / ratio;
}

let panned = false;
let followed = '';
let cursorShown = null;

// The cursor's cell kept in view, where the console is wider than the
// window, whenever the program moves it; between its moves the user may
// pan to the rest.
export function follow(cursor, row, col) {
  const at = row + ',' + col;
  if (at === followed) return;
  followed = at;
  cursorShown = cursor;
  if (panned) cursor.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}

// Sets the console's font size and row height on `root` for the window as
// it is now, and again whenever its size or its pixel ratio changes.
export function fitConsole(root = document.documentElement) {
  const keys = document.getElementById('touch-keys');
  const help = document.getElementById('help');
  const coarse = window.matchMedia('(any-pointer: coarse)');
  let ratioQuery = null;
  const fit = () => {
    const ratio = window.devicePixelRatio || 1;
    // What page.css keeps for the rest of the page: the padding, the
    // panel's title below, and the touch keys where they show (below the
    // console, or beside it on a phone held sideways); the help below.
    const rem = 16;
    let width = window.innerWidth;
    let reserved = 3 * rem;
    // (Only a touch screen has them.)
    if ((coarse.matches || document.body.classList.contains('touch')) && keys.offsetParent !== null) {
      if (getComputedStyle(keys).gridColumnStart === '2') width -= keys.offsetWidth + rem / 2;
      else reserved += keys.offsetHeight + rem / 2;
    }
    // The help's lines below the console, and the gap above them: in the
    // window too, where the rows stay readable.
    const withHelp = rowHeight(width, window.innerHeight, ratio, reserved + help.offsetHeight + rem / 2);
    const row = withHelp >= ROW_BESIDE_HELP ? withHelp : rowHeight(width, window.innerHeight, ratio, reserved);
    root.style.setProperty('--row-h', row + 'px');
    root.style.setProperty('--console-font', row / CELL_H + 'px');
    // The page's padding is half a rem on each side.
    const pan = (row / CELL_H) * CELL_W * COLS > width - rem;
    if (pan) root.dataset.pan = '';
    else delete root.dataset.pan;
    panned = pan;
    // A turned phone, or a keyboard that resizes the window: the cursor's
    // cell in view again.
    if (pan && cursorShown && !cursorShown.hidden) cursorShown.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    // A new ratio (browser zoom, another screen) is watched for anew.
    if (ratioQuery) ratioQuery.removeEventListener('change', fit);
    ratioQuery = window.matchMedia('(resolution: ' + ratio + 'dppx)');
    ratioQuery.addEventListener('change', fit);
  };
  fit();
  window.addEventListener('resize', fit);
  coarse.addEventListener('change', fit);
  if (window.visualViewport) followKeyboard(window.visualViewport);
  return fit;
}

// A phone's system keyboard, shown, covers the lower part of the window
// without resizing it (only the visual viewport is lower): the cursor's cell
// is brought above it. A pinch (the viewport's scale changed) is the user's
// own look elsewhere, and is left alone.
function followKeyboard(viewport) {
  let last = { height: viewport.height, scale: viewport.scale };
  viewport.addEventListener('resize', () => {
    const now = { height: viewport.height, scale: viewport.scale };
    const covered = now.scale === last.scale && now.height < last.height;
    last = now;
    if (covered && cursorShown && !cursorShown.hidden) cursorShown.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  });
}
