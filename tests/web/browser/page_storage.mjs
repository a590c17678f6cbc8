// Page-side helpers for the page's storage: functions handed to page.evaluate, so each is
// whole in itself. Emscripten's IDBFS keeps a mounted folder in a database named after the
// mount point, in an object store FILE_DATA keyed by full paths, each file as
// { timestamp, mode, contents }.

/** Page-side: { key, text } of the store's file in IndexedDB, or { seen } (every key found). */
export async function findStoreFile() {
  const seen = [];
  for (const { name } of await indexedDB.databases()) {
    const db = await new Promise((resolve, reject) => {
      const r = indexedDB.open(name);
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    try {
      if (!db.objectStoreNames.contains('FILE_DATA')) continue;
      const entries = await new Promise((resolve, reject) => {
        const tx = db.transaction('FILE_DATA', 'readonly');
        const keys = tx.objectStore('FILE_DATA').getAllKeys();
        const values = tx.objectStore('FILE_DATA').getAll();
        tx.oncomplete = () => resolve(keys.result.map((k, i) => [k, values.result[i]]));
        tx.onerror = () => reject(tx.error);
      });
      for (const [key, value] of entries) {
        seen.push(`${name}: ${key}`);
        if (typeof key === 'string' && key.endsWith('/prefs.txt') && value?.contents) {
          const c = value.contents;
          return { key, text: new TextDecoder().decode(new Uint8Array(c.buffer, c.byteOffset, c.byteLength)) };
        }
      }
    } finally {
      db.close();
    }
  }
  return { seen };
}
