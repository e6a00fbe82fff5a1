// The application folder as the browser keeps it: one IndexedDB database
// ("plovenka", its layout below) shared by every tab of the site, so that
// all of them work on one folder. A file is an entry ({size, mtime,
// next, last}) and its bytes in chunks under [name, seq]: a file written whole is
// replaced whole in one transaction, an appended file (the run log) gets its
// new bytes as a chunk, so a store costs what was appended, not what the file
// holds, and appends of several tabs follow one another whole and in order.
// Names are those below the application folder ("x.swi", "sub/x.swi"), or a
// path of its own for a file elsewhere ("/tmp/x.swi").
//
// `storage` is its promise-based face for the file panel and the tests:
//   list()                 [{name, size, mtime}] by name (mtime in ms since 1970)
//   read(name)             the file's exact bytes, or null when there is none
//   write(name, bytes[, mtime])   writes or replaces a file
//   remove(name)           removes it
//   subscribe(listener)    listener(name, bytes) for every change of the
//                          folder, whoever made it: this tab's panel, this
//                          tab's program, or any other tab of the site
//                          (BroadcastChannel "plovenka-files"). `bytes` is
//                          the file's new bytes when they are known (a file
//                          written whole), null when it was removed, and
//                          undefined when it changed otherwise (appended to):
//                          read() it if it is wanted. Returns the unsubscribe.
// The program's own calls (the underscored ones) go through the page
// (page.js). Where IndexedDB cannot be had (a private window of some
// browsers), the files live in this tab's memory and `persistent` is false.
// onStatus(listener) tells the page how the opening of the store goes
// ("blocked", "waiting", "open", "outdated", "closed"; see page.js).

// --- The store's layout, and its opening ------------------------------------
// The database "plovenka", version 2: `files` holds each file's entry by
// name ({size, mtime, next, last}), `chunks` its bytes in order under
// [name, seq], each chunk at most CHUNK_SIZE bytes (seq below `next`; `last`
// the length of the chunk next - 1), `meta` the note of the first visit.
// Version 1 kept a file whole in its entry ({bytes, mtime}).
export const DATABASE = 'plovenka';
export const VERSION = 2;
export const FILES = 'files';
export const CHUNKS = 'chunks';
export const META = 'meta';
export const CHUNK_SIZE = 32768;

// Opens the store, made or brought up to this version where needed: a
// promise of the database, whose `blocked` is set (and the page told) while
// another tab holds it open at an older version.
function openStore() {
  const opening = new Promise((resolve, reject) => {
    const request = indexedDB.open(DATABASE, VERSION);
    request.onupgradeneeded = (e) => {
      const db = request.result;
      if (e.oldVersion < 1) {
        db.createObjectStore(FILES);
        db.createObjectStore(META);
      }
      const chunks = db.createObjectStore(CHUNKS);
      if (e.oldVersion < 1) return;
      const files = request.transaction.objectStore(FILES);
      files.openCursor().onsuccess = (event) => {
        const cursor = event.target.result;
        if (!cursor) return;
        const bytes = cursor.value.bytes;
        let seq = 0;
        for (let at = 0; at < bytes.length; at += CHUNK_SIZE) {
          chunks.put(bytes.slice(at, at + CHUNK_SIZE), [cursor.key, seq++]);
        }
        const last = bytes.length ? bytes.length - (seq - 1) * CHUNK_SIZE : 0;
        cursor.update({ size: bytes.length, mtime: cursor.value.mtime, next: seq, last });
        cursor.continue();
      };
    };
    request.onblocked = () => {
      opening.blocked = true;
      setStatus('blocked');
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  opening.catch(() => {});
  return opening;
}

// Begun as this module is evaluated, which the page has first of all
// (index.html): a new browser profile takes some 25 ms to make the database.
let begun = self.indexedDB ? openStore() : null;

const CTRL_Z = 26;
const CTRL_Z_REACH = 128;
// After so long without an answer, the page is told the store is awaited.
const SLOW_OPEN_MS = 1000;

let opening = null;
let memory = null; // Map name -> {chunks: [Uint8Array], size, mtime}, when there is no IndexedDB
let status = null;
const statusListeners = new Set();
function setStatus(s) {
  status = s;
  for (const listener of statusListeners) listener(s);
}

function openDb() {
  if (!opening) {
    // Begun as the page loaded.
    const request = begun || (self.indexedDB ? openStore() : null);
    begun = null;
    const slow = setTimeout(() => {
      if (status === null) setStatus('waiting');
    }, SLOW_OPEN_MS);
    opening = (request || Promise.reject(new Error('no IndexedDB')))
      .then((db) => {
        clearTimeout(slow);
        // A newer version of the site wants the store: this page lets go
        // of it, and its stores fail from now on (its user is told).
        db.onversionchange = () => {
          db.close();
          setStatus('closed');
        };
        setStatus('open');
        return db;
      })
      .catch((error) => {
        clearTimeout(slow);
        if (error && error.name === 'VersionError') {
          // The store is a newer version's: this page must not use it,
          // nor keep files where they would be lost.
          setStatus('outdated');
          return new Promise(() => {});
        }
        memory = new Map();
        storage.persistent = false;
        console.warn('Plovenka: files are kept in memory only:', error);
        setStatus('open');
        return null;
      });
  }
  return opening;
}

// Runs `work(transaction)` and resolves with what it returns (a request,
// whose result is given, or a function giving the result), once the
// transaction is complete (a put is then on the disk, or has failed).
function run(stores, mode, work) {
  return openDb().then((db) => {
    return new Promise((resolve, reject) => {
      const t = db.transaction(stores, mode);
      let result = null;
      t.oncomplete = () => resolve(typeof result === 'function' ? result() : result ? result.result : undefined);
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error || new DOMException('aborted', 'AbortError'));
      result = work(t);
    });
  });
}

const chunksOf = (name) => IDBKeyRange.bound([name, 0], [name, Infinity]);

// No chunk is longer than CHUNK_SIZE: a file's end is read without its
// whole length, and an append goes into the file's last chunk while it
// fits, so that a long log is some hundreds of chunks, not one per store.
// Puts `bytes` as the chunks from `seq` on: the entry's next and last.
function putChunks(store, name, seq, bytes) {
  let last = 0;
  for (let at = 0; at < bytes.length; at += CHUNK_SIZE) {
    const piece = bytes.subarray(at, at + CHUNK_SIZE);
    store.put(piece.length === bytes.length ? bytes : piece.slice(), [name, seq++]);
    last = piece.length;
  }
  return { next: seq, last };
}

function copyOf(bytes) {
  return new Uint8Array(bytes);
}

function joined(parts, size) {
  const out = new Uint8Array(size === undefined ? parts.reduce((n, p) => n + p.length, 0) : size);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

// Where the Ctrl+Z among the last CTRL_Z_REACH bytes of a file is that
// ends its text (an appended file is continued there), or -1; `tail` is
// the file's last chunks in order, `size` its length.
function ctrlZCut(tail, size) {
  const got = tail.reduce((n, c) => n + c.length, 0);
  const from = size - Math.min(size, CTRL_Z_REACH);
  let at = size - got;
  for (const bytes of tail) {
    for (let i = Math.max(0, from - at); i < bytes.length; i++) if (bytes[i] === CTRL_Z) return at + i;
    at += bytes.length;
  }
  return -1;
}

// --- Changes, told to this tab and to the others --------------------------
const listeners = new Set();
const channel = self.BroadcastChannel ? new BroadcastChannel('plovenka-files') : null;
function tell(name, bytes) {
  for (const listener of listeners) listener(name, bytes);
}
function changed(name, bytes) {
  tell(name, bytes);
  if (channel && !memory) channel.postMessage(bytes === undefined ? {name} : {name, bytes});
}
if (channel) channel.onmessage = (e) => tell(e.data.name, 'bytes' in e.data ? e.data.bytes : undefined);

export const storage = {
  persistent: true,

  async list() {
    const all = await storage._entries();
    return all.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  },
  async read(name) {
    return storage._read(name);
  },
  async write(name, bytes, mtime = Date.now()) {
    const copy = copyOf(bytes);
    await storage._put(name, copy, mtime);
    changed(name, copy);
  },
  async remove(name) {
    await storage._delete(name);
    changed(name, null);
  },
  subscribe(listener) {
    listeners.add(listener);
    return () => listeners.delete(listener);
  },
  onStatus(listener) {
    statusListeners.add(listener);
    if (status) listener(status);
  },

  // Every file's entry: [{name, size, mtime}].
  async _entries() {
    await openDb();
    if (memory) return [...memory].map(([name, f]) => ({ name, size: f.size, mtime: f.mtime }));
    return run([FILES], 'readonly', (t) => {
      const names = t.objectStore(FILES).getAllKeys();
      const values = t.objectStore(FILES).getAll();
      return () => names.result.map((name, i) => ({ name, size: values.result[i].size, mtime: values.result[i].mtime }));
    });
  },
  // The names of the files and whether the folder has been seeded (the
  // first visit is over), with the bytes of the file `first`, which the
  // program opens first: {names, seeded, first, takeFirst}. takeFirst()
  // gives them (null: no such file) while no change of that file has been
  // told since this read began, and undefined after one. No other file's
  // bytes are read.
  async _load(first) {
    let changedSince = false;
    const watch = (name) => {
      if (name === first) changedSince = true;
    };
    listeners.add(watch);
    const taking = (names, seeded, bytes) => ({
      names,
      seeded,
      first,
      takeFirst() {
        listeners.delete(watch);
        return changedSince ? undefined : bytes;
      },
    });
    await openDb();
    if (memory) return taking([...memory.keys()], memory.seeded === true, await storage._read(first));
    return run([FILES, CHUNKS, META], 'readonly', (t) => {
      const names = t.objectStore(FILES).getAllKeys();
      const seeded = t.objectStore(META).get('seeded');
      const entry = t.objectStore(FILES).get(first);
      const chunks = t.objectStore(CHUNKS).getAll(chunksOf(first));
      return () => taking(names.result, seeded.result === true, entry.result ? joined(chunks.result) : null);
    });
  },
  // The file's bytes as they are in the store now, or null.
  async _read(name) {
    await openDb();
    if (memory) {
      const f = memory.get(name);
      return f ? joined(f.chunks, f.size) : null;
    }
    return run([FILES, CHUNKS], 'readonly', (t) => {
      const entry = t.objectStore(FILES).get(name);
      const chunks = t.objectStore(CHUNKS).getAll(chunksOf(name));
      return () => (entry.result ? joined(chunks.result) : null);
    });
  },
  // Writes the file whole, in place of what it held.
  async _put(name, bytes, mtime) {
    await openDb();
    if (memory) {
      memory.set(name, { chunks: [copyOf(bytes)], size: bytes.length, mtime });
      return;
    }
    await run([FILES, CHUNKS], 'readwrite', (t) => {
      const chunks = t.objectStore(CHUNKS);
      chunks.delete(chunksOf(name));
      t.objectStore(FILES).put({ size: bytes.length, mtime, ...putChunks(chunks, name, 0, bytes) }, name);
    });
  },
  // Adds `bytes` at the end of the file, made when missing (removed by
  // someone meanwhile, it begins again with them).
  async _append(name, bytes, mtime) {
    await openDb();
    if (memory) {
      const f = memory.get(name) || { chunks: [], size: 0, mtime };
      f.chunks.push(copyOf(bytes));
      f.size += bytes.length;
      f.mtime = mtime;
      memory.set(name, f);
      return;
    }
    await run([FILES, CHUNKS], 'readwrite', (t) => {
      const files = t.objectStore(FILES);
      const chunks = t.objectStore(CHUNKS);
      files.get(name).onsuccess = (e) => {
        const entry = e.target.result || { size: 0, mtime, next: 0, last: 0 };
        const size = entry.size + bytes.length;
        const last = entry.last === undefined ? CHUNK_SIZE : entry.last;
        if (entry.next === 0 || last + bytes.length > CHUNK_SIZE) {
          files.put({ size, mtime, ...putChunks(chunks, name, entry.next, bytes) }, name);
          return;
        }
        const key = [name, entry.next - 1];
        chunks.get(key).onsuccess = (g) => {
          const before = g.target.result;
          if (!before) {
            files.put({ size, mtime, ...putChunks(chunks, name, entry.next, bytes) }, name);
            return;
          }
          chunks.put(joined([before, bytes]), key);
          files.put({ size, mtime, next: entry.next, last: before.length + bytes.length }, name);
        };
      };
    });
  },
  // Opens the file for appending: made (empty) when missing, else cut at
  // the first Ctrl+Z among its last 128 bytes, in one transaction.
  async _beginAppend(name, mtime) {
    await openDb();
    if (memory) {
      const f = memory.get(name);
      if (!f) {
        memory.set(name, { chunks: [], size: 0, mtime });
        return;
      }
      const all = joined(f.chunks, f.size);
      const cut = ctrlZCut([all], all.length);
      if (cut >= 0) memory.set(name, { chunks: [all.slice(0, cut)], size: cut, mtime });
      return;
    }
    let made = false;
    await run([FILES, CHUNKS], 'readwrite', (t) => {
      const files = t.objectStore(FILES);
      const chunks = t.objectStore(CHUNKS);
      files.get(name).onsuccess = (e) => {
        const entry = e.target.result;
        if (!entry) {
          made = true;
          files.put({ size: 0, mtime, next: 0, last: 0 }, name);
          return;
        }
        // The last chunks, as many as hold the last 128 bytes.
        const tail = [];
        const keys = [];
        let got = 0;
        const cursor = chunks.openCursor(chunksOf(name), 'prev');
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (c && got < Math.min(entry.size, CTRL_Z_REACH)) {
            tail.unshift(c.value);
            keys.unshift(c.primaryKey);
            got += c.value.length;
            c.continue();
            return;
          }
          const cut = ctrlZCut(tail, entry.size);
          if (cut < 0) return;
          let at = entry.size - got;
          tail.forEach((bytes, i) => {
            if (at >= cut) chunks.delete(keys[i]);
            else if (at + bytes.length > cut) chunks.put(bytes.slice(0, cut - at), keys[i]);
            at += bytes.length;
          });
          // The next append begins a chunk of its own.
          files.put({ size: cut, mtime, next: entry.next, last: CHUNK_SIZE }, name);
        };
      };
    });
    if (made) changed(name, undefined);
  },
  // Removes the file: whether there was one.
  async _delete(name) {
    await openDb();
    if (memory) return memory.delete(name);
    let found = false;
    await run([FILES, CHUNKS], 'readwrite', (t) => {
      t.objectStore(FILES).getKey(name).onsuccess = (e) => {
        found = e.target.result !== undefined;
      };
      t.objectStore(FILES).delete(name);
      t.objectStore(CHUNKS).delete(chunksOf(name));
    });
    return found;
  },
  // The first visit's seeding: the files given ([name, bytes, mtime]...)
  // written, and the folder marked as seeded, in one transaction.
  async _seed(files) {
    await openDb();
    if (memory) {
      for (const [name, bytes, mtime] of files) memory.set(name, { chunks: [copyOf(bytes)], size: bytes.length, mtime });
      memory.seeded = true;
      return;
    }
    await run([FILES, CHUNKS, META], 'readwrite', (t) => {
      for (const [name, bytes, mtime] of files) {
        t.objectStore(CHUNKS).delete(chunksOf(name));
        t.objectStore(FILES).put({ size: bytes.length, mtime, ...putChunks(t.objectStore(CHUNKS), name, 0, bytes) }, name);
      }
      return t.objectStore(META).put(true, 'seeded');
    });
    for (const [name, bytes] of files) changed(name, copyOf(bytes));
  },
  // Tells the others of a change the program made (`bytes` as for subscribe).
  _changed: changed,
};

// The store is opened and its names (and plovenka.cfg) read as soon as
// this script runs, beside the loading of the program; the page's first
// start takes that read.
let preloaded = storage._load('plovenka.cfg');
preloaded.catch(() => {});
storage._preloaded = () => {
  const p = preloaded;
  preloaded = null;
  return p;
};

