// The application folder as the browser keeps it: one IndexedDB database
// ("plovenka") with the files by name ({bytes, mtime}) and a note of the
// first visit. window.plovenkaStorage is its promise-based face for the file
// panel and the tests; the program's own calls (the underscored ones) go
// through the page (page.js), which also mirrors the panel's changes into the
// running program's folder. Where IndexedDB cannot be had (a private window
// of some browsers), the files live in memory and `persistent` is false.
'use strict';
(function () {
  const DB_NAME = 'plovenka';
  const FILES = 'files';
  const META = 'meta';

  let opening = null;
  let memory = null; // Map name -> {bytes, mtime}, when there is no IndexedDB

  function openDb() {
    if (!opening) {
      // index.html began opening it (with this layout) as the page loaded.
      const begun = self.plovenkaOpening;
      self.plovenkaOpening = null;
      opening = (begun || new Promise((resolve, reject) => {
        if (!self.indexedDB) {
          reject(new Error('no IndexedDB'));
          return;
        }
        const request = indexedDB.open(DB_NAME, 1);
        request.onupgradeneeded = () => {
          request.result.createObjectStore(FILES);
          request.result.createObjectStore(META);
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      })).catch((error) => {
        memory = new Map();
        storage.persistent = false;
        console.warn('Plovenka: files are kept in memory only:', error);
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
      if (!db) return undefined;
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

  function copyOf(bytes) {
    return bytes instanceof Uint8Array ? new Uint8Array(bytes) : new Uint8Array(bytes);
  }

  const listeners = new Set();
  function changed(name, bytes) {
    for (const listener of listeners) listener(name, bytes);
  }

  const storage = {
    persistent: true,

    // Every file: [{name, size, mtime}] by name; mtime in ms since 1970.
    async list() {
      const all = await storage._all();
      return all
        .map((f) => ({ name: f.name, size: f.bytes.length, mtime: f.mtime }))
        .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    },
    // The file's exact bytes, or null when there is none of that name.
    async read(name) {
      const entry = await storage._get(name);
      return entry ? copyOf(entry.bytes) : null;
    },
    // Writes (or replaces) a file; the running program sees it at once.
    async write(name, bytes, mtime = Date.now()) {
      const copy = copyOf(bytes);
      await storage._put(name, copy, mtime);
      changed(name, copy);
    },
    async remove(name) {
      await storage._delete(name);
      changed(name, null);
    },
    // listener(name, bytes or null) for every write and remove above.
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },

    async _all() {
      return (await storage._load()).files;
    },
    // Every file and whether the folder has been seeded (the first visit is
    // over), read at once: {files: [{name, bytes, mtime}], seeded}.
    async _load() {
      await openDb();
      if (memory) {
        const files = [...memory].map(([name, f]) => ({ name, bytes: f.bytes, mtime: f.mtime }));
        return { files, seeded: memory.seeded === true };
      }
      return run([FILES, META], 'readonly', (t) => {
        const names = t.objectStore(FILES).getAllKeys();
        const values = t.objectStore(FILES).getAll();
        const seeded = t.objectStore(META).get('seeded');
        return () => ({
          files: names.result.map((name, i) => ({ name, bytes: values.result[i].bytes, mtime: values.result[i].mtime })),
          seeded: seeded.result === true,
        });
      });
    },
    async _get(name) {
      await openDb();
      if (memory) return memory.get(name) || null;
      return (await run([FILES], 'readonly', (t) => t.objectStore(FILES).get(name))) || null;
    },
    async _put(name, bytes, mtime) {
      await openDb();
      if (memory) {
        memory.set(name, { bytes: copyOf(bytes), mtime });
        return;
      }
      await run([FILES], 'readwrite', (t) => t.objectStore(FILES).put({ bytes, mtime }, name));
    },
    async _delete(name) {
      await openDb();
      if (memory) {
        memory.delete(name);
        return;
      }
      await run([FILES], 'readwrite', (t) => t.objectStore(FILES).delete(name));
    },
    // The first visit's seeding: the files given ([name, bytes, mtime]...)
    // written, and the folder marked as seeded, in one transaction.
    async _seed(files) {
      await openDb();
      if (memory) {
        for (const [name, bytes, mtime] of files) memory.set(name, { bytes: copyOf(bytes), mtime });
        memory.seeded = true;
        return;
      }
      await run([FILES, META], 'readwrite', (t) => {
        for (const [name, bytes, mtime] of files) t.objectStore(FILES).put({ bytes, mtime }, name);
        return t.objectStore(META).put(true, 'seeded');
      });
    },
  };

  // The store is opened and read as soon as this script runs, beside the
  // loading of the program; the page's first start takes that read.
  let preloaded = storage._load();
  preloaded.catch(() => {});
  storage._preloaded = () => {
    const p = preloaded;
    preloaded = null;
    return p;
  };

  self.plovenkaStorage = storage;
})();
