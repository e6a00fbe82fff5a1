'use strict';
// The page's console as a person sees it: every cell's character and its
// colours as displayed (the computed styles, mapped back to the 16 PC
// colours), the cursor, the state of the program; keys typed as key events
// on the focused console; the files of the persisted store.
const {typeKeys} = require('./keys');
const {kHashed} = require('./server');

// Run in the page: the 25 rows as cells, the cursor, the state.
function readScreenInPage() {
  const palette = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500',
    '#aaaaaa', '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55',
    '#ffffff'];
  const hex = (css) => {
    const m = css.match(/^rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)$/);
    if (!m || (m[4] !== undefined && Number(m[4]) === 0)) return null;
    return '#' + [m[1], m[2], m[3]].map((v) => Number(v).toString(16).padStart(2, '0')).join('');
  };
  const pc = (css) => palette.indexOf(hex(css));
  // The background an element shows: its own, or that of what it stands on.
  const background = (element) => {
    for (let e = element; e; e = e.parentElement) {
      const colour = hex(getComputedStyle(e).backgroundColor);
      if (colour) return palette.indexOf(colour);
    }
    return -1;
  };
  const consoleEl = document.getElementById('console');
  const rows = consoleEl ? [...consoleEl.querySelectorAll(':scope > div.row')] : [];
  const cells = rows.map((row) => {
    const out = [];
    const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const style = getComputedStyle(node.parentElement);
      const visible = style.visibility !== 'hidden' && style.display !== 'none';
      const fg = pc(style.color);
      const bg = background(node.parentElement);
      for (const ch of node.data) out.push([visible ? ch : ' ', fg, bg]);
    }
    return out;
  });
  const cursor = document.getElementById('cursor');
  let misplaced = '';
  // Before the program has placed it: the top left corner.
  const row = (cursor && Number(cursor.dataset.row)) || 0;
  const col = (cursor && Number(cursor.dataset.col)) || 0;
  if (cursor && !cursor.hidden && rows[row]) {
    // The cursor stands over its cell: its middle lies inside the cell.
    const rowBox = rows[row].getBoundingClientRect();
    const width = rowBox.width / 80;
    const box = cursor.getBoundingClientRect();
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    const left = rowBox.left + col * width;
    if (!(left <= x && x <= left + width && rowBox.top <= y && y <= rowBox.bottom)) {
      misplaced = `the cursor (${box.left},${box.top} ${box.width}x${box.height}) is not over ` +
                  `its cell ${row},${col} (${left},${rowBox.top} ${width}x${rowBox.height})\n`;
    }
  }
  return {
    cells,
    cursorRow: row + 1,
    cursorCol: col + 1,
    cursorShown: Boolean(cursor && !cursor.hidden),
    misplaced,
    state: document.body.dataset.state || '',
  };
}

// The golden screens' dump format (tests/e2e/screen_dump.h).
function dump(screen) {
  let out = '';
  for (const row of screen.cells) out += row.map((c) => c[0]).join('').replace(/ +$/, '') + '\n';
  out += '--\n';
  screen.cells.forEach((row, r) => {
    out += String(r + 1);
    for (let c = 0; c < row.length;) {
      let run = 1;
      while (c + run < row.length && row[c + run][1] === row[c][1] && row[c + run][2] === row[c][2]) ++run;
      out += ` ${row[c][1]}/${row[c][2]}*${run}`;
      c += run;
    }
    out += '\n';
  });
  return out + `--\ncursor ${screen.cursorRow},${screen.cursorCol}\n`;
}

function screenText(screen) {
  return screen.cells.map((row) => row.map((c) => c[0]).join('')).join('\n');
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class WebConsole {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
  }

  static async open(browser, url, {context} = {}) {
    const page = await (context || browser).newPage();
    const cdp = await page.createCDPSession();
    const console_ = new WebConsole(page, cdp);
    console_.errors = [];
    console_.messages = [];
    page.on('pageerror', (e) => console_.errors.push(String(e)));
    page.on('console', (m) => console_.messages.push(`${m.type()}: ${m.text()}`));
    await page.goto(url, {waitUntil: 'load'});
    return console_;
  }

  screen() {
    return this.page.evaluate(readScreenInPage);
  }

  state() {
    return this.page.evaluate(() => document.body.dataset.state || '');
  }

  // Polls `check(screen)` until it is true or `ms` have gone; the last screen.
  async until(check, ms = 15000) {
    const end = Date.now() + ms;
    for (;;) {
      const screen = await this.screen();
      if (check(screen)) return {ok: true, screen};
      if (Date.now() > end) return {ok: false, screen};
      await sleep(40);
    }
  }

  async waitState(states, ms = 15000) {
    const wanted = [].concat(states);
    return this.until((s) => wanted.includes(s.state), ms);
  }

  async focus() {
    await this.page.focus('#console');
  }

  async type(keys) {
    await this.focus();
    await typeKeys(this.cdp, keys);
  }

  // After keys that show nothing: the program has read them (it waits for a
  // key again), and a moment more.
  async settle() {
    await sleep(50);
    const r = await this.waitState(['waiting', 'ended']);
    await sleep(50);
    return r.ok;
  }

  async storage(method, ...args) {
    return this.page.evaluate(async (url, m, a) => {
      const {storage} = await import(url);
      const value = await storage[m](...a.map((x) => (x && x.bytes ? new Uint8Array(x.bytes) : x)));
      return value instanceof Uint8Array ? {bytes: [...value]} : value;
    }, await servedModule(this.page, 'storage.js'), method, args.map((a) => (Buffer.isBuffer(a) ? {bytes: [...a]} : a)));
  }

  async readFile(name) {
    let out = null;
    try {
      out = await this.storage('read', name);
    } catch {
      return null;  // no such file
    }
    return out && out.bytes ? Buffer.from(out.bytes) : null;
  }

  async writeFile(name, bytes) {
    await this.storage('write', name, Buffer.from(bytes));
  }

  async removeFile(name) {
    await this.storage('remove', name);
  }

  async files() {
    return (await this.storage('list')) || [];
  }
}

// The address the page loaded its module `name` ("storage.js") from: the
// site serves the modules under names with their content's hash, and a
// module imported by its plain name would be another copy of it, not the
// one the page runs.
function servedModule(page, name) {
  return page.evaluate((n, hashed) => {
    const plain = (url) => new URL(url).pathname.replace(/^.*\//, '').replace(new RegExp(hashed), '$2');
    const loaded = performance.getEntriesByType('resource').find((e) => plain(e.name) === n);
    if (!loaded) throw new Error(`the page has not loaded ${n}`);
    return loaded.name;
  }, name, kHashed.source);
}

module.exports = {WebConsole, dump, screenText, servedModule, sleep};
