// The layout of the store, the one place of it, and its opening. The page
// loads this module first of all (index.html), before anything else: a new
// browser profile takes some 25 ms to make the database. storage.js takes
// the opening begun here.
//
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

const blockedListeners = new Set();

// Opens the store, made or brought up to this version where needed: a
// promise of the database, whose `blocked` is set (and onBlocked's listeners
// told) while another tab holds it open at an older version.
export function openStore() {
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
      for (const listener of blockedListeners) listener();
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  opening.catch(() => {});
  return opening;
}

// listener() whenever an opening is blocked by another tab.
export function onBlocked(listener) {
  blockedListeners.add(listener);
}

// The opening begun as the page loaded, once; null after it has been taken,
// or where there is no IndexedDB.
let begun = self.indexedDB ? openStore() : null;
export function takeOpening() {
  const opening = begun;
  begun = null;
  return opening;
}
