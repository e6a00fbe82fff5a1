// The page while the program loads: "Načítání…" (in index.html, there from
// the first paint) with how much of the program's code has come, and what
// went wrong when a file of it did not come.
const box = document.getElementById('loading');
const text = document.getElementById('loading-text');
const bar = document.getElementById('loading-progress');
const failedEl = document.getElementById('load-failed');

// A file of the page that could not be fetched: its name and the server's
// status (0 where no answer came).
export class LoadError extends Error {
  constructor(file, status) {
    super(file + (status ? ' answered ' + status : ' did not come'));
    this.name = 'LoadError';
    this.file = file;
    this.status = status;
  }
}

// The answer `pending` (a fetch's promise) for `file`, checked: a LoadError
// where it did not come or the server refused it. Where `counted`, how much
// of it has come is shown while it comes, read from its own body (what uses
// its bytes has a clone of it).
export async function checked(file, pending, counted) {
  let response;
  try {
    response = await pending;
  } catch (e) {
    throw new LoadError(file, 0);
  }
  if (!response.ok) throw new LoadError(file, response.status);
  // A compressed answer's length is not that of its bytes as they are read:
  // then only the kilobytes read are shown.
  const length = Number(response.headers.get('Content-Length'));
  const encoding = response.headers.get('Content-Encoding');
  const total = encoding && encoding !== 'identity' ? 0 : length;
  if (counted && response.body) count(response.body.getReader(), total);
  return response;
}

async function count(reader, total) {
  let read = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      read += value.byteLength;
      shown(read, total);
    }
    shown(total || read, total || read);
  } catch (e) {
    // A broken answer fails the compile of its clone too: met there.
  }
}

function shown(read, total) {
  if (total > 0) {
    const percent = Math.min(100, Math.floor((read * 100) / total));
    bar.value = percent;
    text.textContent = 'Načítání… ' + percent + ' %';
  } else {
    text.textContent = 'Načítání… ' + Math.round(read / 1024) + ' kB';
  }
}

// The state of the program (body's data-state): the box shows while it
// loads, and stays with its message once loading failed.
export function showLoading(state) {
  box.hidden = state !== 'loading' && !('failed' in box.dataset);
}

// Why the program did not start, where it is a file that did not come.
export function loadFailed(error) {
  if (!(error instanceof LoadError)) return false;
  // The page's own word came first (opened from a disk, a script missing).
  if ('failed' in box.dataset) return true;
  const why = error.status ? ' (server odpověděl chybou ' + error.status + ')' : ' (spojení se serverem selhalo)';
  failedEl.textContent =
    'Soubor ' + error.file.replace(/\.[0-9a-f]{12}(\.[A-Za-z0-9]+)$/, '$1') + ' se nepodařilo načíst' + why + ', a tak se Plovenka nespustí. ' +
    'Zkontrolujte připojení k síti a načtěte stránku znovu.';
  failedEl.hidden = false;
  box.dataset.failed = '';
  box.hidden = false;
  return true;
}
