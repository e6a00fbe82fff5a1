// The page around the program: draws the console the program hands over,
// queues the keys of the focused console for it, keeps its folder in the
// browser's store (storage.js), opens its report in a new tab, and offers a
// new start once it has ended. The program itself is plovenka.js/.wasm, the
// same sources as in a terminal, which also exports what the page must know
// of it (the console's size, the kinds of its keys, code page 852).
import createPlovenka, {
  COLS,
  CP852_HIGH,
  END_OF_INPUT,
  KEY_CODES,
  KIND_BREAK,
  KIND_CHAR,
  KIND_UNMAPPABLE,
  MODIFIER_ALT,
  MODIFIER_CTRL,
  MODIFIER_META,
  MODIFIER_SHIFT,
  NO_KEY,
  ROWS,
} from './plovenka.js';
import { fitConsole, follow } from './fit.js';
import { storage } from './storage.js';
import { checked, loadFailed, showLoading } from './loading.js';
import { createReader } from './reader.js';
import { keysBackAfterPanel, showPanel } from './focus.js';

const FOLDER = '/plovenka';
const CONFIGURATION = 'plovenka.cfg';
const MAX_PASTE = 4096;

const consoleEl = document.getElementById('console');
const rows = [...consoleEl.querySelectorAll('.row')];
const cursorEl = document.getElementById('cursor');
const typing = document.getElementById('typing');
const ended = document.getElementById('ended');
const farewellEl = document.getElementById('farewell');
const reportPara = document.getElementById('report');
const reportLink = document.getElementById('report-link');
const reader = createReader({
  rows,
  copy: document.getElementById('screen-text'),
  place: document.getElementById('cursor-place'),
  spoken: document.getElementById('spoken'),
  keyCodes: KEY_CODES,
  kindChar: KIND_CHAR,
  kindBreak: KIND_BREAK,
});

// Code page 852, for showing the files as text.
function fromCp852(bytes) {
  let out = '';
  for (const b of bytes) out += b < 128 ? String.fromCharCode(b) : CP852_HIGH[b - 128];
  return out;
}

function setState(state) {
  document.body.dataset.state = state;
  showLoading(state);
  if (state === 'waiting') setTimeout(afterStart, 0);
}

// --- The program --------------------------------------------------------
let program = null; // the running instance (createPlovenka's module)
let queue = []; // packed keys (kind * KEY_CODES + code)
let waiter = null; // resolves the program's wait for a key
let waitTimer = 0;
let closing = false;
let loading = null; // the stored names, read for the program's start
let seeding = null; // the first visit's files going to the store
let readAtStart = null; // the read for the start, whose first file the program's first open takes
let reportUrl = null; // the object URL of the report last opened
const appends = new Map(); // name -> {queue, code, done}: appended bytes on their way

// The program's own table makes the key of an event (browser_keys.cpp).
// It is called straight, not through ccall: the program may be asleep in
// a wait meanwhile.
function keyOf(key, code, mods) {
  const m = program && program.module();
  if (!m) return NO_KEY;
  const buffer = m._plovenka_key_buffer();
  const keyBytes = m.stringToUTF8(key, buffer, 127);
  m.stringToUTF8(code, buffer + keyBytes + 1, 127);
  return m._plovenka_key_of_event(mods);
}

function pushKey(packed) {
  if (!program || packed === NO_KEY) return;
  queue.push(packed);
  reader.typed(packed);
  if (waiter) {
    const resolve = waiter;
    waiter = null;
    clearTimeout(waitTimer);
    setState('running');
    resolve(queue.shift());
  }
}

// What the program calls (Module.page; see src/platform/web).
const page = {
  show(cells, row, col, visible) {
    draw(cells);
    if (visible) {
      const at = (row * COLS + col) * 2 + 1;
      cursorEl.className = 'f' + (cells[at] & 15);
      cursorEl.style.left = col + 'ch';
      cursorEl.style.top = 'calc(' + row + ' * var(--row))';
      cursorEl.dataset.row = row;
      cursorEl.dataset.col = col;
      cursorEl.dataset.blink = cursorEl.dataset.blink === '1' ? '0' : '1'; // blinks anew
      cursorEl.hidden = false;
      follow(cursorEl, row, col);
    } else {
      cursorEl.hidden = true;
    }
  },
  pollKey() {
    return queue.length ? queue.shift() : NO_KEY;
  },
  waitKey(timeoutMs) {
    if (queue.length) return Promise.resolve(queue.shift());
    return new Promise((resolve) => {
      waiter = resolve;
      if (timeoutMs >= 0) {
        waitTimer = setTimeout(() => {
          waiter = null;
          resolve(NO_KEY);
        }, timeoutMs);
      } else {
        setState('waiting');
        if (cursorEl.hidden) reader.waiting(-1, -1);
        else reader.waiting(Number(cursorEl.dataset.row), Number(cursorEl.dataset.col));
        filesChanged();
      }
    });
  },
  discardKeys(onlyCharacters) {
    if (!onlyCharacters) {
      queue = [];
      return;
    }
    while (queue.length) {
      const kind = Math.floor(queue[0] / KEY_CODES);
      const code = queue[0] % KEY_CODES;
      const plain = (kind === KIND_CHAR && code >= 32) || kind === KIND_UNMAPPABLE;
      if (!plain) break;
      queue.shift();
    }
  },
  endRequested() {
    return closing || queue.some((k) => Math.floor(k / KEY_CODES) === KIND_BREAK);
  },
  beep() {
    reader.beep();
    consoleEl.classList.add('flash');
    setTimeout(() => consoleEl.classList.remove('flash'), 90);
  },
  // The program's last word: its files are closed and stored by now, and
  // main returns right after (see start).
  farewell(text, failure) {
    farewellEl.textContent = text.replace(/\r/g, '').trimEnd();
    farewellEl.hidden = farewellEl.textContent === '';
    farewellEl.classList.toggle('failure', failure);
  },
  openDocument(FS, path) {
    let bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      return false;
    }
    showAsPage(bytes, path);
    return true;
  },
  // The stored names were asked for when the page started the program
  // (`loading`), while its wasm loaded; the files themselves are read as
  // the program opens them.
  async loadFolder(FS, folder) {
    FS.mkdir(folder);
    seeding = null;
    readAtStart = null;
    try {
      const stored = await loading;
      readAtStart = stored;
      if (!storage.persistent) notice('Soubory se v tomto prohlížeči ukládají jen do zavření stránky.');
      // A start without plovenka.cfg (the first visit, or after the file
      // was deleted) gets the default one, as the launcher gives it in a
      // terminal: the program itself could only end at once.
      if (!stored.names.includes(CONFIGURATION)) {
        readAtStart = null;
        const bytes = FS.readFile('/seed/plovenka.cfg');
        // Not waited for here: the program's first open waits for it, and
        // once it is stored takes these bytes as the store's (as a read
        // right after the seeding would give them).
        seeding = storage._seed([[CONFIGURATION, bytes, Date.now()]]).then(
          () => {
            readAtStart = { first: CONFIGURATION, takeFirst: () => bytes };
          },
          (e) => {
            console.error('Plovenka: the default plovenka.cfg could not be stored', e);
            notice('Výchozí soubory se nepodařilo uložit.');
          },
        );
      }
      for (const name of stored.names) makeFolders(FS, pathOf(name));
    } catch (e) {
      console.error('Plovenka: the stored files could not be read', e);
      notice('Uložené soubory se nepodařilo načíst.');
    }
    return 0;
  },
  // The store's bytes of `name` as the file `path` in memory (a new file
  // there, so that a descriptor still open on the old one keeps it), or no
  // file there when the store has none: 0, or 57.
  async fetchFile(FS, path, name) {
    try {
      await seeding;
      let bytes;
      if (readAtStart && readAtStart.first === name) bytes = readAtStart.takeFirst();
      readAtStart = null;
      if (bytes === undefined) bytes = await storage._read(name);
      try {
        FS.unlink(path);
      } catch (e) {
        /* not there */
      }
      if (bytes) writeIntoFolder(FS, path, bytes);
      return 0;
    } catch (e) {
      console.warn('Plovenka: reading ' + name + ' failed', e);
      return 57;
    }
  },
  // A file stored whole: 0, or the program's failure code (61 for a full
  // storage).
  async persist(FS, path, name) {
    try {
      const bytes = FS.readFile(path);
      const saved = savedBeside(FS, path, name);
      await storage._put(name, bytes, Date.now());
      storage._changed(name, bytes);
      if (saved) askToKeepFiles();
      return 0;
    } catch (e) {
      console.warn('Plovenka: storing ' + name + ' failed', e);
      return failureCode(e);
    }
  },
  // An appended file opened: made in the store, or cut at its Ctrl+Z.
  async beginAppend(name) {
    try {
      await seeding;
      await storage._beginAppend(name, Date.now());
      return 0;
    } catch (e) {
      console.warn('Plovenka: opening ' + name + ' failed', e);
      return failureCode(e);
    }
  },
  // Bytes appended to `name`: taken now, stored in order after those
  // before them, without the program waiting.
  appendQuietly(name, bytes) {
    const a = appendsOf(name);
    a.queue.push(bytes);
    page.flushAppend(name);
  },
  // Resolves with 0 once every byte handed over for `name` is stored, or
  // with the failure code of a store that failed (its bytes are kept, for
  // the next try).
  flushAppend(name) {
    const a = appendsOf(name);
    a.done = a.done.then(async () => {
      if (!a.queue.length) return a.code;
      const bytes = a.queue.length === 1 ? a.queue[0] : joinBytes(a.queue);
      const count = a.queue.length;
      try {
        await storage._append(name, bytes, Date.now());
        a.queue.splice(0, count);
        a.code = 0;
        storage._changed(name, undefined);
      } catch (e) {
        console.warn('Plovenka: storing ' + name + ' failed', e);
        a.queue.splice(0, count, bytes);
        a.code = failureCode(e);
      }
      return a.code;
    });
    return a.done;
  },
  unstored(name) {
    const a = appends.get(name);
    return a && a.queue.length ? a.code : 0;
  },
  // A file removed by the program: 0, 53 when the store had none, or 57.
  async removeFile(name) {
    try {
      const found = await storage._delete(name);
      if (!found) return 53;
      storage._changed(name, null);
      return 0;
    } catch (e) {
      console.warn('Plovenka: removing ' + name + ' failed', e);
      return 57;
    }
  },
};

// An HTML file (the report) as a page in a new tab, or, where the browser
// blocks the tab, as a link under the console.
function showAsPage(bytes, path) {
  // The report opened before is loaded by now: its URL goes, and its
  // bytes with it.
  if (reportUrl) URL.revokeObjectURL(reportUrl);
  const url = URL.createObjectURL(new Blob([bytes], { type: 'text/html' }));
  reportUrl = url;
  const tab = window.open(url, '_blank');
  reportLink.href = url;
  reportLink.textContent = 'otevřít ' + path.replace(/^.*\//, '');
  reportPara.hidden = !!tab;
  reportLink.hidden = !!tab;
}

// Whether the store's copy of `name` is taken from another file than the
// one of that name: a file the program saved beside the old one to take
// its place (a project, its backup, a report), not one it appends to.
function savedBeside(FS, path, name) {
  try {
    const from = FS.lookupPath(path).node;
    let to = null;
    try {
      to = FS.lookupPath(pathOf(name)).node;
    } catch (e) {
      /* a new file */
    }
    return from !== to;
  } catch (e) {
    return false;
  }
}

function failureCode(e) {
  return e && e.name === 'QuotaExceededError' ? 61 : 57;
}

function appendsOf(name) {
  let a = appends.get(name);
  if (!a) {
    a = { queue: [], code: 0, done: Promise.resolve(0) };
    appends.set(name, a);
  }
  return a;
}

function joinBytes(parts) {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

// Where a stored file is in memory: below the folder, or at its own path.
function pathOf(name) {
  return name.startsWith('/') ? name : FOLDER + '/' + name;
}

function makeFolders(FS, path) {
  const parts = path.split('/');
  for (let i = 2; i < parts.length; i++) {
    const dir = parts.slice(0, i).join('/');
    try {
      FS.mkdir(dir);
    } catch (e) {
      /* there already */
    }
  }
}

function writeIntoFolder(FS, path, bytes) {
  makeFolders(FS, path);
  FS.writeFile(path, bytes);
}

// --- Drawing ------------------------------------------------------------
const drawn = new Array(ROWS).fill(''); // what each row shows, as its cells

function draw(cells) {
  for (let r = 0; r < ROWS; r++) {
    const from = r * COLS * 2;
    const rowCells = cells.subarray(from, from + COLS * 2);
    const key = String.fromCharCode.apply(null, rowCells);
    if (key === drawn[r]) continue;
    drawn[r] = key;
    const el = rows[r];
    el.textContent = '';
    // The cells of one background in one span, whose inner spans each
    // hold one foreground: no seam shows between cells of the same
    // background at any zoom.
    let c = 0;
    while (c < COLS) {
      const background = (rowCells[c * 2 + 1] >> 4) & 7;
      const under = document.createElement('span');
      under.className = 'b' + background;
      while (c < COLS && ((rowCells[c * 2 + 1] >> 4) & 7) === background) {
        const colours = rowCells[c * 2 + 1];
        let text = '';
        let e = c;
        while (e < COLS && rowCells[e * 2 + 1] === colours) {
          text += String.fromCharCode(rowCells[e * 2]);
          e++;
        }
        appendRun(under, 'f' + (colours & 15), text);
        c = e;
      }
      el.appendChild(under);
    }
  }
}

// A run of cells of one colour: its block characters in a span of their
// own, whose cells blockAreas fills as areas, not as glyphs (whose edges
// would show between the cells). Their letters stay, unseen, for copying
// and reading.
const BLOCK_RUNS = /([\u2580\u2584\u2588]+)/;
function appendRun(el, className, text) {
  const parts = BLOCK_RUNS.test(text) ? text.split(BLOCK_RUNS) : [text];
  parts.forEach((part, i) => {
    if (part === '') return;
    const span = document.createElement('span');
    span.textContent = part;
    span.className = className;
    if (i % 2) {
      span.classList.add('blocks');
      blockAreas(span.style, part);
    }
    el.appendChild(span);
  });
}

// The areas of a run of blocks: a layer each for the full blocks and the
// upper and the lower halves, hard-edged at the cells' borders.
const BLOCK_LAYERS = [
  ['\u2588', '100% 100%', 'top'],
  ['\u2580', '100% 50%', 'top'],
  ['\u2584', '100% 50%', 'bottom'],
];
function blockAreas(style, text) {
  const layers = BLOCK_LAYERS.filter(([ch]) => text.includes(ch));
  style.backgroundImage = layers
    .map(([ch]) => {
      const stops = [...text].map((t, i) => (t === ch ? 'currentColor' : 'transparent') + ' ' + i + 'ch ' + (i + 1) + 'ch');
      return 'linear-gradient(to right, ' + stops.join(', ') + ')';
    })
    .join(', ');
  style.backgroundSize = layers.map(([, size]) => size).join(', ');
  style.backgroundPosition = layers.map(([, , at]) => 'left ' + at).join(', ');
  style.backgroundRepeat = 'no-repeat';
}

function clearConsole() {
  for (let r = 0; r < ROWS; r++) {
    drawn[r] = '';
    rows[r].textContent = '';
    const span = document.createElement('span');
    span.className = 'f7 b0';
    span.textContent = ' '.repeat(COLS);
    rows[r].appendChild(span);
  }
  cursorEl.hidden = true;
  reader.reset();
}

// --- Keys ---------------------------------------------------------------
function selectionInConsole() {
  const sel = window.getSelection();
  return sel && !sel.isCollapsed && consoleEl.contains(sel.anchorNode) && sel.toString() !== '';
}

consoleEl.addEventListener('keydown', (e) => {
  if (!program || e.isComposing || e.keyCode === 229) return;
  // Ctrl+C with text selected on the console copies it; without, it is the
  // break key.
  if ((e.ctrlKey || e.metaKey) && !e.altKey && e.code === 'KeyC' && selectionInConsole()) return;
  const mods =
    (e.ctrlKey ? MODIFIER_CTRL : 0) |
    (e.altKey ? MODIFIER_ALT : 0) |
    (e.shiftKey ? MODIFIER_SHIFT : 0) |
    (e.metaKey ? MODIFIER_META : 0);
  const packed = keyOf(e.key, e.code, mods);
  if (packed === NO_KEY) return;
  e.preventDefault();
  pushKey(packed);
});

// Text that comes without key events (a pasted text, the system keyboard of
// a phone, an input method) is typed character by character.
function typeText(text) {
  let last = '';
  for (const ch of text.slice(0, MAX_PASTE)) {
    if (ch === '\n' && last === '\r') continue;
    last = ch;
    const key = ch === '\r' || ch === '\n' ? 'Enter' : ch === '\t' ? 'Tab' : ch;
    pushKey(keyOf(key, '', 0));
  }
}
consoleEl.addEventListener('paste', (e) => {
  if (!program) return;
  e.preventDefault();
  typeText(e.clipboardData.getData('text/plain'));
});
typing.addEventListener('input', (e) => {
  if (e.isComposing) return;
  typeText(typing.value);
  typing.value = '';
});
typing.addEventListener('compositionend', () => {
  typeText(typing.value);
  typing.value = '';
});
// A copied text: the selected rows without their trailing blanks.
consoleEl.addEventListener('copy', (e) => {
  if (!selectionInConsole()) return;
  const text = window.getSelection().toString().split('\n').map((line) => line.trimEnd()).join('\n');
  e.clipboardData.setData('text/plain', text);
  e.preventDefault();
});

// The touch keys type as the keys of a keyboard; the keyboard key brings
// up the system keyboard.
const touchKeys = document.getElementById('touch-keys');
touchKeys.addEventListener('pointerdown', (e) => e.preventDefault()); // the console keeps the focus
touchKeys.addEventListener('click', (e) => {
  const button = e.target.closest('button');
  if (!button) return;
  if (button.id === 'keyboard') {
    typing.focus();
    return;
  }
  pushKey(keyOf(button.dataset.key, '', 0));
});
const coarse = window.matchMedia('(any-pointer: coarse)');
consoleEl.addEventListener('click', () => {
  if (coarse.matches && !selectionInConsole()) typing.focus();
  else consoleEl.focus();
});

window.addEventListener('pagehide', () => {
  closing = true;
  pushKey(END_OF_INPUT);
});

// --- Start and end ------------------------------------------------------
function notice(text) {
  const el = document.getElementById('notice');
  el.textContent = text;
  el.hidden = !text;
}

// How the opening of the store goes, where the user must know it: another
// tab holds it (the start waits for it), this page is older than the store,
// or a newer version of the site has taken it over.
const STORE_NOTICES = {
  blocked: 'Soubory Plovenky drží otevřené jiná karta se starší verzí stránky. Zavřete ji nebo ji načtěte znovu; program se pak spustí.',
  waiting: 'Čeká se na úložiště souborů v prohlížeči (možná je drží jiná karta). Program se spustí, jakmile bude volné.',
  outdated: 'Tato stránka je starší než uložené soubory Plovenky. Načtěte ji znovu.',
  closed: 'Soubory Plovenky převzala novější verze stránky v jiné kartě: tuto stránku je třeba načíst znovu.',
};
let storeNoticeShown = false;
storage.onStatus((status) => {
  if (STORE_NOTICES[status]) {
    notice(STORE_NOTICES[status]);
    storeNoticeShown = true;
  } else if (storeNoticeShown) {
    notice('');
    storeNoticeShown = false;
  }
});

// The end: main has returned `status`, every file it closed is in the
// store. The focus stays on the console, where keys now do nothing: an
// Enter typed ahead at the end screen must not start the program again.
// The new start is the button's, clicked or reached with Tab.
function finished(run, status) {
  if (!program || program !== run) return;
  program = null;
  queue = [];
  waiter = null;
  cursorEl.hidden = true;
  document.body.dataset.exitStatus = String(status);
  setState('ended');
  ended.hidden = false;
  filesChanged();
}

// The program's code, compiled while it streams in: the first start takes
// the compile index.html began before anything else of the page came, a new
// one after a failure has it fetched anew; every start instantiates the same
// compiled module.
const WASM = 'plovenka.wasm';
let compiled = null;
function compiledProgram() {
  if (!compiled) {
    const code = self.plovenkaCode;
    const streaming = code ? code.first || code.fetch() : null;
    if (code) code.first = null;
    compiled = (streaming ? streamedProgram(streaming) : wholeProgram()).catch((e) => {
      compiled = null;
      throw e;
    });
  }
  return compiled;
}

// Compiled as it came, or, where that failed (a server that sends the wasm
// under another type), compiled whole.
function streamedProgram({ response, module }) {
  return checked(WASM, response, true)
    .then(() => module.catch(() => null))
    .then((streamed) => streamed || wholeProgram());
}

function wholeProgram() {
  return checked(WASM, fetch(WASM, { credentials: 'same-origin' }), false)
    .then((r) => r.arrayBuffer())
    .then((bytes) => WebAssembly.compile(bytes));
}

// Emscripten's instantiateWasm for a new instance of the compiled program:
// `failed` gets what went wrong.
function instantiating(failed) {
  return (imports, receiveInstance) => {
    compiledProgram()
      .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receiveInstance(instance, module)))
      .catch(failed);
    return {};
  };
}

let startedBefore = false;
function start() {
  setState('loading');
  delete document.body.dataset.exitStatus;
  ended.hidden = true;
  farewellEl.hidden = true;
  reportPara.hidden = true;
  reportLink.hidden = true;
  queue = [];
  closing = false;
  clearConsole();
  compiledProgram().catch(() => {}); // met by instantiateWasm
  // The first start takes the read that storage.js began as it loaded.
  loading = storage._preloaded() || storage._load('plovenka.cfg');
  loading.catch(() => {}); // met by loadFolder
  // The key function is there as soon as the wasm is; main runs meanwhile.
  const run = {
    instance: null,
    module: () => run.instance,
    FS: () => (run.instance ? run.instance.FS : null),
  };
  program = run;
  const stopped = (what) => {
    if (program !== run) return;
    console.error('Plovenka stopped:', what);
    // A file that did not come: the loading box says which.
    if (loadFailed(what)) {
      program = null;
      setState('failed');
      return;
    }
    page.farewell('Program se neočekávaně zastavil.', true);
    finished(run, 1);
  };
  // main is called here rather than by the runtime: through an async
  // ccall its return (after any number of Asyncify waits) is a promise
  // of the exit status. The runtime's set-up (its file system) is a task of
  // its own, after the page's: on a slow computer the two at once would
  // hold the page for longer than a frame should wait; the wasm is still
  // compiling meanwhile.
  setTimeout(() => launch(run, stopped), 0);
  // The first start has the console's autofocus, which costs the start no
  // layout of its own; a new start takes the focus from the button.
  if (startedBefore) consoleEl.focus();
  startedBefore = true;
}

function launch(run, stopped) {
  if (program !== run) return;
  createPlovenka({
    page,
    noInitialRun: true,
    instantiateWasm: instantiating(stopped),
    onAbort: stopped,
    preRun: [
      () => {
        setState('running');
      },
    ],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  })
    .then((module) => {
      run.instance = module;
      return module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
    })
    .then((status) => finished(run, status), stopped);
}

document.getElementById('restart').addEventListener('click', start);

// --- The file panel (panel.js) -------------------------------------------
// Loaded once the program first waits for a key, or sooner when the panel
// is opened, a file is uploaded or the page comes with a shared link.
const filesPanel = document.getElementById('files');
const uploadInput = document.getElementById('upload');
let panelLoaded = null;
function panel() {
  if (!panelLoaded) {
    panelLoaded = import('./panel.js').then(({ setUpPanel }) =>
      setUpPanel({ instantiating, showAsPage, fromCp852, FOLDER, pathOf, writeIntoFolder, backToConsole }),
    );
    panelLoaded.catch((e) => {
      console.warn('Plovenka: panel.js could not be loaded', e);
      panelLoaded = null;
    });
  }
  return panelLoaded;
}

// After every action of the panel the keys are the program's again; the
// page stays where it is, with the panel in view.
function backToConsole() {
  consoleEl.focus({ preventScroll: true });
}

// The panel lists the files again where it shows them.
function filesChanged() {
  if (!panelLoaded && !filesPanel.open) return Promise.resolve();
  return panel().then(
    (p) => p.filesChanged(),
    () => {},
  );
}

function askToKeepFiles() {
  panel().then(
    (p) => p.askToKeepFiles(),
    () => {},
  );
}

uploadInput.addEventListener('change', async (e) => {
  const file = e.target.files[0];
  e.target.value = '';
  if (!file) return;
  try {
    await (await panel()).upload(file);
  } catch (err) {
    document.getElementById('file-message').textContent = 'Soubor ' + file.name + ' se nepodařilo ověřit, a tak nebyl nahrán.';
  } finally {
    backToConsole();
    filesChanged();
  }
});
filesPanel.addEventListener('toggle', () => filesChanged().then(() => showPanel(filesPanel)));
keysBackAfterPanel({ panel: filesPanel, upload: uploadInput, backToConsole });

function offerLink() {
  if (!location.hash) return;
  panel()
    .then((p) => p.offerLink())
    .catch(() => notice('Odkaz se nepodařilo otevřít. Načtěte stránku znovu.'));
}
offerLink();
window.addEventListener('hashchange', offerLink);

// The panel shows every change of the folder, this tab's and the others'.
// (The program needs no copy of them: it reads a file from the store as
// it opens it.)
storage.subscribe(() => filesChanged());

// Offline once loaded (offline.js), and the file panel: fetched when the
// program first waits (offline.js again at the next wait, should it not
// have come).
let afterStartBegun = false;
function afterStart() {
  if (afterStartBegun) return;
  afterStartBegun = true;
  import('./offline.js').then(
    (m) => m.keepOffline(),
    () => {
      afterStartBegun = false;
    },
  );
  panel().catch(() => {});
}

fitConsole();
start();

// The object the program calls, for the tests that hand it a screen of
// their own.
export { page };
