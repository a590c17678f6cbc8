// The page build in headless Chromium on a phone-sized touch screen: it draws the arena, a
// finger steers the player, the stored level survives a reload and comes from IndexedDB, and a
// scripted match in the browser ends in the native runner's state. Any console error or page
// error fails the test it happens in.
//
//   node browser_test.mjs     (npm test; ctest runs it as BrowserPage)
//
// POGOSAW_PAGE_DIR    the page folder (pogosaw.html and its .js, .wasm, .data); by default
//                     build/web/page or build/web/src/hosts/web, whichever has the page
// POGOSAW_HEADLESS    the native runner to compare with; by default build/ci's
// POGOSAW_CHROMIUM    the browser; by default Debian's /usr/bin/chromium
//
// Without the page, the npm packages (npm ci) or the browser it exits with 77, which ctest
// reports as skipped, after one line saying what is missing.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { decodePng } from './png.mjs';
import { arenaProblems } from './picture.mjs';
import { BLANK_PATH, serve } from './server.mjs';
import { differences } from './state_diff.mjs';
import { launchChromium } from './chromium.mjs';
import { headlessPath, pageFolder, requirePageAndBrowser } from './prerequisites.mjs';
import { findStoreFile } from './page_storage.mjs';


const pageDir = pageFolder();
requirePageAndBrowser('browser test', pageDir);


// Compiling the module and the first frames take a while on software WebGL.
const READY_MS = 90_000;
// A phone in portrait, touch only.
const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// A lap of joystick input from a fixed start, the kind of play every level begins with.
const LAP = { level: 1, seed: 3, frames: 150 };
const LAP_SCRIPT = [
  '1 place Player 0 -3',
  '1 stick 1 0',
  '31 stick 0 1',
  '61 stick -1 0',
  '91 stick 0 -1',
  '121 stick 0 0',
  '',
].join('\n');

let server, browser;

before(async () => {
  server = await serve(pageDir);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

/** A fresh phone context with every console error and page error of its pages kept in `errors`. */
async function phone() {
  const context = await browser.newContext(PHONE);
  const errors = [];
  const page = await context.newPage();
  watch(page, errors);
  return { context, page, errors };
}

function watch(page, errors) {
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console error: ${m.text()} (${m.location().url || 'no source'})`);
  });
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
}

function noErrors(errors) {
  assert.deepEqual(errors, [], `the page reported errors:\n  ${errors.join('\n  ')}`);
}

/**
 * Opens (or reloads into) the page, waits for its hook's `ready`, taps the start screen away
 * and waits a few more frames.
 */
async function open(page, errors, { reload = false, query = '' } = {}) {
  const reported = () => (errors.length ? `; the page reported:\n  ${errors.join('\n  ')}` : '');
  if (reload) await page.reload();
  else await page.goto(`${server.url}/pogosaw.html${query}`);
  try {
    await page.waitForFunction(() => typeof window.pogosaw === 'object' && window.pogosaw !== null, null,
                               { timeout: 20_000 });
  } catch {
    assert.fail(`page has no window.pogosaw hook (20 s after load)${reported()}`);
  }
  const ready = await page.evaluate((ms) => Promise.race([
    Promise.resolve(window.pogosaw.ready).then(() => 'ready'),
    new Promise((resolve) => setTimeout(() => resolve('timeout'), ms)),
  ]), READY_MS);
  assert.equal(ready, 'ready', `pogosaw.ready did not resolve within ${READY_MS / 1000} s: no first frame${reported()}`);
  // The page opens on the start screen: a tap starts play.
  const size = page.viewportSize();
  await page.touchscreen.tap(size.width / 2, size.height / 2);
  await page.waitForFunction(() => !window.pogosaw.screen().waiting, null, { timeout: 30_000 });
  await frames(page, 10);
}

/**
 * Waits until the page has drawn `count` more frames. A slow machine (software WebGL on
 * busy cores) may draw only a few a second: the page has stopped only when no frame at all
 * comes for 30 s.
 */
async function frames(page, count) {
  const start = await page.evaluate(() => window.pogosaw.frames());
  assert.equal(typeof start, 'number', `pogosaw.frames() gave ${JSON.stringify(start)}, not a number`);
  for (let seen = start;;) {
    try {
      await page.waitForFunction((n) => window.pogosaw.frames() >= n, start + count, { timeout: 30_000 });
      return;
    } catch {
      const now = await page.evaluate(() => window.pogosaw.frames());
      if (now === seen) assert.fail(`the page stopped drawing: ${now - start} of ${count} frames, then none for 30 s`);
      seen = now;
    }
  }
}

async function player(page) {
  const p = await page.evaluate(() => window.pogosaw.player());
  assert.ok(p && [p.x, p.y, p.z].every(Number.isFinite), `pogosaw.player() gave ${JSON.stringify(p)}, not {x, y, z}`);
  return p;
}

describe('the page on a phone', () => {
  test('draws the arena: plate, backdrop, a rider and the HUD', async () => {
    const { context, page, errors } = await phone();
    try {
      await open(page, errors);
      await frames(page, 50);  // the desktop smoke test's 60 frames: the camera has settled
      const canvas = page.locator('canvas').first();
      assert.equal(await canvas.count(), 1, 'the page has no canvas');
      const shot = await canvas.screenshot();
      const picture = decodePng(shot);
      const problems = arenaProblems(picture);
      if (problems.length) {
        const saved = path.join(os.tmpdir(), `pogosaw-browser-${process.pid}.png`);
        await writeFile(saved, shot);
        assert.fail(`the canvas (${picture.width} x ${picture.height}, saved as ${saved}) is no picture of the ` +
                    `arena:\n  ${problems.join('\n  ')}`);
      }
      noErrors(errors);
    } finally {
      await context.close();
    }
  });

  test('a finger dragged up from the lower middle steers the player', async () => {
    const { context, page, errors } = await phone();
    try {
      // A fixed seed: the player starts away from the edge it is steered to (with the clock's
      // seed it may start there and ride into the water at once).
      await open(page, errors, { query: '?seed=1' });
      const box = await page.locator('canvas').first().boundingBox();
      assert.ok(box && box.width > 0 && box.height > 0, 'the canvas has no size on the page');
      const cdp = await context.newCDPSession(page);
      const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
        type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
      });
      const x = box.x + box.width / 2, y0 = box.y + box.height * 0.75;
      const before = await player(page);
      await touch('touchStart', x, y0);
      // A real drag: the finger travels over several frames, then holds its place. The
      // player rides fast, so its position is read at every frame and the drag ends once it
      // has gone somewhere (held longer it would ride off the plate into the water).
      let during = before, moved = 0;
      for (let step = 1; step <= 40 && moved <= 0.5; ++step) {
        await touch('touchMove', x, y0 - Math.min(step, 8) * 12);
        await frames(page, 1);
        during = await player(page);
        moved = Math.hypot(during.x - before.x, during.z - before.z);
      }
      await touch('touchEnd', x, y0 - 96);
      await frames(page, 5);
      assert.ok(moved > 0.5, `the player moved ${moved.toFixed(3)} units on the floor during a drag of 40 frames ` +
                             `(from ${JSON.stringify(before)} to ${JSON.stringify(during)})`);
      noErrors(errors);
    } finally {
      await context.close();
    }
  });

  test('the stored level survives a reload and is read from IndexedDB', async () => {
    // What this proves: the level after a reload is the one before it, and a level written
    // with the page closed into the store's file in IndexedDB (the record the page keeps, or
    // a new one in its file-system database when a fresh profile has none yet) is the level
    // the next load shows. So the level lives in the browser's storage and the page reads it
    // from there at start, not from memory or a default.
    const { context, page, errors } = await phone();
    try {
      await open(page, errors);
      const first = await page.evaluate(() => window.pogosaw.level());
      assert.ok(Number.isInteger(first) && first >= 1, `pogosaw.level() gave ${JSON.stringify(first)}, not a level`);
      const kept = await page.evaluate(findStoreFile);
      if (kept.text !== undefined)
        assert.match(kept.text, new RegExp(`^Level ${first}$`, 'm'),
                     `the store's file in IndexedDB (${kept.key}) does not say "Level ${first}":\n${kept.text}`);

      await open(page, errors, { reload: true });
      assert.equal(await page.evaluate(() => window.pogosaw.level()), first, 'the level changed across the reload');

      const wanted = first === 3 ? 4 : 3;
      await page.goto(server.url + BLANK_PATH);
      const written = await page.evaluate(writeStoredLevel, wanted);
      assert.ok(written.key, `could not write the stored level into IndexedDB: ${written.error}`);
      await open(page, errors);
      assert.equal(await page.evaluate(() => window.pogosaw.level()), wanted,
                   `the page did not read the level stored in IndexedDB (${written.key}, ${written.how})`);
      noErrors(errors);
    } finally {
      await context.close();
    }
  });
});

describe('determinism', () => {
  test('runScript in the browser ends in the native runner\'s state', async (t) => {
    if (!existsSync(headlessPath)) {
      t.skip(`no native runner at ${headlessPath} (build the ci preset, or name one in POGOSAW_HEADLESS)`);
      return;
    }
    const native = JSON.parse(await nativeRun(LAP, LAP_SCRIPT));
    const { context, page, errors } = await phone();
    try {
      await open(page, errors);
      const text = await page.evaluate((args) => window.pogosaw.runScript(args), { ...LAP, script: LAP_SCRIPT });
      assert.equal(typeof text, 'string', `pogosaw.runScript gave ${typeof text}, not the state's JSON text`);
      let browserState;
      try {
        browserState = JSON.parse(text);
      } catch (e) {
        assert.fail(`pogosaw.runScript gave text that is not JSON (${e.message}): ${text.slice(0, 200)}`);
      }
      const diff = differences(native, browserState);
      assert.ok(diff.length === 0, `level ${LAP.level}, seed ${LAP.seed}, ${LAP.frames} frames of the lap: ` +
                                   `${diff.length} fields differ, the first:\n  ${diff.slice(0, 12).join('\n  ')}`);
      noErrors(errors);
    } finally {
      await context.close();
    }
  });
});

/** The native runner's state JSON for the same level, seed, frames and script. */
async function nativeRun({ level, seed, frames: count }, script) {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'pogosaw-browser-'));
  try {
    await writeFile(path.join(dir, 'lap.txt'), script);
    const state = path.join(dir, 'state.json');
    await promisify(execFile)(headlessPath, [
      '--level', String(level), '--seed', String(seed), '--frames', String(count),
      '--script', path.join(dir, 'lap.txt'), '--state', state,
      '--data-dir', dir, '--log', path.join(dir, 'log.txt'), '--events', path.join(dir, 'events.jsonl'),
    ]);
    return await readFile(state, 'utf8');
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// Page-side helpers for the page's storage. Emscripten's IDBFS keeps a mounted folder in a
// database named after the mount point, in an object store FILE_DATA keyed by full paths,
// each file as { timestamp, mode, contents }. The store's file is prefs.txt in the data
// folder, a header line, "key value" lines and a footer with the count and a checksum.

/**
 * Page-side: sets the stored level to `level` in the store's file in IndexedDB, checksum
 * included; without such a file, writes a new one at the root of the page's IDBFS mount.
 * Gives { key, how } or { error }.
 */
async function writeStoredLevel(level) {
  // The store file's checksum: FNV-1a over everything before its footer line.
  const fnv1a = (text) => {
    let h = 2166136261;
    for (const byte of new TextEncoder().encode(text)) h = Math.imul(h ^ byte, 16777619) >>> 0;
    return h.toString(16).padStart(8, '0');
  };
  const storeFile = (valueLines, header) => {
    const body = [header, ...valueLines].join('\n') + '\n';
    return `${body}end ${valueLines.length} ${fnv1a(body)}\n`;
  };
  const mounts = [];
  for (const { name } of await indexedDB.databases()) {
    const db = await new Promise((resolve, reject) => {
      const r = indexedDB.open(name);
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    try {
      if (!db.objectStoreNames.contains('FILE_DATA')) continue;
      mounts.push(name);
      const outcome = await new Promise((resolve, reject) => {
        const tx = db.transaction('FILE_DATA', 'readwrite');
        const files = tx.objectStore('FILE_DATA');
        let result = null;
        const keys = files.getAllKeys();
        keys.onsuccess = () => {
          const key = keys.result.find((k) => typeof k === 'string' && k.endsWith('/prefs.txt'));
          if (key === undefined) return;
          const get = files.get(key);
          get.onsuccess = () => {
            const entry = get.result;
            const c = entry.contents;
            const lines = new TextDecoder().decode(new Uint8Array(c.buffer, c.byteOffset, c.byteLength)).split('\n');
            const footer = lines.findIndex((l) => /^end \d+ [0-9a-f]{8}$/.test(l));
            if (footer < 1) {
              result = { error: `${key} is not a store file:\n${lines.join('\n')}` };
              return;
            }
            const values = lines.slice(1, footer).filter((l) => !/^Level \d+$/.test(l));
            values.push(`Level ${level}`);
            values.sort();  // the store writes its keys in order
            const text = storeFile(values, lines[0]);
            files.put({ ...entry, timestamp: new Date(), contents: new TextEncoder().encode(text) }, key);
            result = { key, how: 'the page\'s own record, rewritten' };
          };
        };
        tx.oncomplete = () => resolve(result);
        tx.onerror = () => reject(tx.error);
      });
      if (outcome) return outcome;
    } finally {
      db.close();
    }
  }
  if (mounts.length !== 1)
    return { error: `no store file (a key ending in /prefs.txt) and ${mounts.length} IDBFS databases (${mounts.join(', ')})` };
  // A fresh profile: the page has mounted its data folder but written no file into it yet.
  const key = `${mounts[0]}/prefs.txt`;
  const db = await new Promise((resolve, reject) => {
    const r = indexedDB.open(mounts[0]);
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
  try {
    await new Promise((resolve, reject) => {
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const text = storeFile([`Level ${level}`], 'pogosaw-prefs 1');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode(text) }, key);
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
  } finally {
    db.close();
  }
  return { key, how: 'a new record at the root of the mount, since the page had written none' };
}
