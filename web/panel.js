// The file panel (*Soubory*): the folder's files listed, downloaded, shown,
// removed and uploaded, a project shared as a link, and whether the browser
// keeps the files. Loaded by page.js once the program first waits for a key,
// or as soon as the panel, an upload or a shared link needs it: the start
// fetches none of it. An upload is checked by the program itself, in an
// instance of its own (checker).
import createPlovenka, { END_OF_INPUT, NO_KEY } from './plovenka.js';
import { storage } from './storage.js';

const CONFIGURATION = 'plovenka.cfg';

// What the page lends the panel (page.js): new instances of the compiled
// program (instantiating), its folder (FOLDER, pathOf, writeIntoFolder), a
// report shown as a page, code page 852, and the keys given back to the
// console.
let page = null;

export function setUpPanel(lent) {
  page = lent;
  return { filesChanged, upload, offerLink, askToKeepFiles };
}

// --- The program's answers for the file panel ----------------------------
// The panel asks the program itself what an upload is to it (its name
// prompt, its start-up: src/platform/web/page_checks.h), in an instance of
// its own that never runs main and whose files go nowhere.
const checkingPage = {
  show() {},
  pollKey: () => NO_KEY,
  waitKey: () => Promise.resolve(END_OF_INPUT),
  discardKeys() {},
  endRequested: () => true,
  beep() {},
  farewell() {},
  openDocument: () => false,
  loadFolder: () => 0,
  // Its files are what the panel put into its memory: nothing is read
  // from the store, and nothing it writes goes there.
  fetchFile: () => 0,
  persist: () => 0,
  beginAppend: () => 0,
  appendQuietly() {},
  flushAppend: () => 0,
  unstored: () => 0,
  removeFile: () => 0,
};
function checker() {
  return new Promise((resolve, reject) => {
    createPlovenka({
      page: checkingPage,
      noInitialRun: true,
      instantiateWasm: page.instantiating(reject),
      onAbort: reject,
      print: () => {},
      printErr: (text) => console.warn(text),
    }).then(resolve, reject);
  });
}

// What the program (a checker) makes of an uploaded file's name: {kind,
// storeName, typed, character, longest} (see plovenka_upload_name).
function uploadNameOf(m, name) {
  const [kind, storeName, typed, character, longest] = m
    .ccall('plovenka_upload_name', 'string', ['string'], [name])
    .split('\n');
  return { kind, storeName, typed, character, longest };
}

// Why the program's start (in a checker) would refuse `bytes` as its
// plovenka.cfg in the folder as the store holds it: the lines the program
// would show, or null when it would start.
async function startRefusal(m, bytes) {
  m.FS.mkdir(page.FOLDER);
  // The folder's names are what the start may meet (the run log's folder);
  // their contents are not.
  for (const f of await storage.list()) {
    try {
      page.writeIntoFolder(m.FS, page.pathOf(f.name), new Uint8Array(0));
    } catch (e) {
      /* as the program's own load meets it */
    }
  }
  m.FS.writeFile(page.FOLDER + '/' + CONFIGURATION, bytes);
  const [verdict, ...shown] = (await m.ccall('plovenka_configuration_check', 'string', [], [], { async: true })).split('\n');
  if (verdict === 'accepted') return null;
  if (verdict === 'refused') return shown;
  throw new Error('the check of plovenka.cfg failed');
}

// --- The file panel -----------------------------------------------------
const fileList = document.getElementById('file-list');
const fileMessage = document.getElementById('file-message');
const fileView = document.getElementById('file-view');
const filesPanel = document.getElementById('files');
const keptEl = document.getElementById('kept');
// Made when the panel is first opened: the Czech formats of the browser's
// ICU take some 20 ms to load, which the start does without.
let dateFormat = null;
let listing = null; // the listing under way
let listAgain = false; // a change came while it ran

// After every action of the panel the keys are the program's again; the
// page stays where it is, with the panel in view.
function backToConsole() {
  page.backToConsole();
}

function say(text) {
  fileMessage.textContent = text;
}

// Lists the store's files again; a change that comes while a listing runs
// is listed once that one is done, so that the last change always shows.
function filesChanged() {
  if (!filesPanel.open) return Promise.resolve();
  if (listing) {
    listAgain = true;
    return listing;
  }
  listing = (async () => {
    try {
      do {
        listAgain = false;
        await listFiles();
      } while (listAgain && filesPanel.open);
    } finally {
      listing = null;
    }
  })();
  return listing;
}

async function listFiles() {
  const kept = showKept();
  let files;
  try {
    files = await storage.list();
  } catch (e) {
    console.warn('Plovenka: the files could not be listed', e);
    say('Seznam souborů se nepodařilo načíst.');
    await kept;
    return;
  }
  dateFormat = dateFormat || new Intl.DateTimeFormat('cs-CZ', { dateStyle: 'short', timeStyle: 'medium' });
  // Every file of the store, whatever its name.
  const rowsOut = files.map((f) => {
    const name = String(f.name);
    const tr = document.createElement('tr');
    const size = Number.isFinite(f.size) ? f.size.toLocaleString('cs-CZ') + ' B' : '';
    const changed = Number.isFinite(f.mtime) ? dateFormat.format(new Date(f.mtime)) : '';
    [name, size, changed].forEach((text, i) => {
      const td = document.createElement('td');
      td.textContent = text;
      if (i === 1) td.className = 'size';
      tr.appendChild(td);
    });
    const actions = document.createElement('td');
    actions.append(
      button('Stáhnout', () => download(name)),
      button('Zobrazit', () => view(name)),
      button('Smazat', () => remove(name)),
    );
    if (/\.swi$/i.test(name) && !name.includes('/')) {
      const share = async () => {
        try {
          await (await sharing()).share(name);
        } catch (e) {
          console.warn('Plovenka: no link for ' + name, e);
          say('Odkaz na projekt ' + name + ' se nepodařilo vytvořit.');
        }
      };
      actions.append(button('Sdílet odkazem', share));
    }
    tr.appendChild(actions);
    return tr;
  });
  fileList.replaceChildren(...rowsOut);
  await kept;
}

function button(label, action) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = label;
  b.addEventListener('click', async () => {
    try {
      await action();
    } finally {
      backToConsole();
    }
  });
  return b;
}

async function download(name) {
  const bytes = await storage.read(name);
  if (!bytes) return;
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  a.download = name.replace(/^.*\//, '');
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

async function view(name) {
  const bytes = await storage.read(name);
  if (!bytes) return;
  // The report is a page, as when the program opens it; every other file
  // of the program is CP852 text.
  if (/\.html?$/i.test(name)) {
    fileView.hidden = true;
    page.showAsPage(bytes, name);
    return;
  }
  fileView.textContent = page.fromCp852(bytes).replace(/\r\n/g, '\n');
  fileView.hidden = false;
  fileView.setAttribute('aria-label', name);
}

async function remove(name) {
  const configuration = name === CONFIGURATION;
  const question = configuration
    ? 'Smazat soubor ' + name + '? Program pak při příštím spuštění dostane výchozí ' + CONFIGURATION + '.'
    : 'Smazat soubor ' + name + '?';
  if (!window.confirm(question)) return;
  try {
    await storage.remove(name);
  } catch (e) {
    console.warn('Plovenka: removing ' + name + ' failed', e);
    say('Soubor ' + name + ' se nepodařilo smazat.');
    return;
  }
  say(
    configuration
      ? 'Soubor ' + name + ' byl smazán. Při příštím spuštění dostane program výchozí ' + CONFIGURATION + '.'
      : 'Soubor ' + name + ' byl smazán.',
  );
  fileView.hidden = true;
  filesChanged();
}

// Why an uploaded file is not stored: its name, as the program sees it.
const kRefusedNames = {
  other: () => 'Nahrát lze jen projekt (.swi) nebo ' + CONFIGURATION + '.',
  'unknown-character': (n) => 'program nezná znak „' + n.character + '“ v jeho názvu, a tak by projekt neotevřel.',
  'too-long': (n) => 'program otevře jen projekt s názvem o nejvýše ' + n.longest + ' znacích (bez přípony .swi).',
  'in-a-folder': (n) => 'znak „' + n.character + '“ v názvu program bere jako oddělovač složek, a tak by projekt neotevřel.',
  'cannot-be-typed': () => 'takový název do programu napsat nelze, a tak by projekt neotevřel.',
};

async function upload(file) {
  let m = null;
  let name;
  try {
    m = await checker();
    name = uploadNameOf(m, file.name);
  } catch (e) {
    console.warn('Plovenka: the name of an upload could not be checked', e);
    name = { kind: 'failed' };
  }
  if (name.kind === 'other') {
    say(kRefusedNames.other());
    return;
  }
  if (kRefusedNames[name.kind]) {
    say('Soubor ' + file.name + ' nebyl nahrán: ' + kRefusedNames[name.kind](name) + ' Přejmenujte jej a nahrajte znovu.');
    return;
  }
  if (name.kind !== 'project' && name.kind !== 'configuration') {
    say('Soubor ' + file.name + ' se nepodařilo ověřit, a tak nebyl nahrán.');
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (name.kind === 'configuration') {
    let refusal;
    try {
      refusal = await startRefusal(m, bytes);
    } catch (e) {
      console.warn('Plovenka: an uploaded plovenka.cfg could not be checked', e);
      say('Soubor ' + file.name + ' se nepodařilo ověřit, a tak nebyl nahrán; platí dosavadní ' + CONFIGURATION + '.');
      return;
    }
    if (refusal) {
      say(
        'Soubor ' + file.name + ' nebyl nahrán, platí dosavadní ' + CONFIGURATION +
          ': program by se s ním nespustil a ohlásil by „' + refusal.join(' ') + '“.',
      );
      return;
    }
  }
  try {
    await storage.write(name.storeName, bytes, file.lastModified || Date.now());
  } catch (err) {
    say(err && err.name === 'QuotaExceededError' ? 'V úložišti prohlížeče není místo.' : 'Soubor se nepodařilo uložit.');
    return;
  }
  askToKeepFiles();
  if (name.kind === 'configuration') {
    say('Soubor ' + name.storeName + ' je nahrán. Program se jím řídí od příštího spuštění.');
    return;
  }
  const as = name.storeName === file.name ? ' je nahrán.' : ' je nahrán jako ' + name.storeName + '.';
  say('Soubor ' + file.name + as + ' V programu jej otevřete volbou „Otevřít projekt“ a ' + openedBy(name) + '.');
}

// How the program's name prompt opens a stored project.
function openedBy(name) {
  return name.typed === '' ? 'prázdným názvem (jen Enter)' : 'názvem „' + name.typed + '“';
}

// A project shared as a link (share.js): loaded when the address has a
// fragment, or when a project is first shared, so that the start goes
// without it. Its name is checked as an upload's is.
let sharingLoaded = null;
function sharing() {
  if (!sharingLoaded) {
    sharingLoaded = import('./share.js').then(({ setUpSharing }) => setUpSharing(sharingNeeds));
    sharingLoaded.catch((e) => {
      console.warn('Plovenka: share.js could not be loaded', e);
      sharingLoaded = null;
    });
  }
  return sharingLoaded;
}
const sharingNeeds = {
  storage,
  async checkName(name) {
    const answer = uploadNameOf(await checker(), name);
    if (answer.kind === 'failed') throw new Error('the check of a name failed');
    return answer;
  },
  nameRefusal: (name) => (kRefusedNames[name.kind] && name.kind !== 'other' ? kRefusedNames[name.kind](name) : null),
  opened: openedBy,
  say,
  showPanel() {
    filesPanel.open = true;
    filesChanged();
  },
  done: backToConsole,
  askToKeepFiles,
};
// The link the page was opened with (or has gone to): its project offered.
function offerLink() {
  return sharing();
}

// --- Whether the browser keeps the files ------------------------------------
// Asked once, at the first file saved (a project or report of the program,
// or an upload): the browser may otherwise evict them under storage
// pressure. The panel shows the answer.
let keepAsked = false;
function askToKeepFiles() {
  if (keepAsked) return;
  keepAsked = true;
  if (!storage.persistent || !navigator.storage || !navigator.storage.persist) return;
  navigator.storage
    .persist()
    .catch(() => false)
    .then(() => showKept());
}

const kKeptTexts = {
  kept: 'Prohlížeč soubory trvale uchová: smažou se, jen když sami vymažete data tohoto webu.',
  'not-kept': 'Prohlížeč trvalé uchování souborů nepřislíbil: dojde-li mu místo, může je smazat. Důležité projekty si stáhněte.',
  memory: 'Soubory jsou jen v paměti této stránky: jejím zavřením se ztratí. Důležité projekty si stáhněte.',
  unknown: 'Prohlížeč neříká, zda soubory trvale uchová. Důležité projekty si stáhněte.',
};
async function showKept() {
  let state = 'unknown';
  if (!storage.persistent) {
    state = 'memory';
  } else if (navigator.storage && navigator.storage.persisted) {
    try {
      state = (await navigator.storage.persisted()) ? 'kept' : 'not-kept';
    } catch (e) {
      /* unknown */
    }
  }
  keptEl.dataset.kept = state;
  keptEl.textContent = kKeptTexts[state];
}
