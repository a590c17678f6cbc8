// The page as a player gets it from scripts/web serve (scripts/page-server over the packed
// build/web/page): what the server hands out and refuses, a match in headless Chromium on a
// phone without a GPU wait in any frame and without a console warning or error, sound on the
// audio worklet, the app manifest, play with the network off after one visit and a new version
// taking over, and storage and the test hook standing up to bad input.
//
//   node delivery_test.mjs     (ctest runs it as BrowserDelivery)
//
// POGOSAW_PAGE_DIR    the packed page folder; by default build/web/page
// POGOSAW_CHROMIUM    the browser; by default Debian's /usr/bin/chromium
//
// Without the page, the npm packages (npm ci), python3 or the browser it exits with 77, which
// ctest reports as skipped, after one line saying what is missing.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { cp, mkdir, mkdtemp, readFile, rm, symlink, writeFile } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { decodePng } from './png.mjs';
import { launchChromium } from './chromium.mjs';
import { pageFolder, requirePageAndBrowser, root, skip } from './prerequisites.mjs';

const pageDir = pageFolder({ packed: true });
const serverScript = path.join(root, 'scripts/page-server');
requirePageAndBrowser('delivery test', pageDir, { packed: true });
if (spawnSync('python3', ['--version']).status !== 0) skip('delivery test', 'no python3 on PATH (scripts/setup web installs it)');


// Compiling the module and the first frames take a while on software WebGL and busy cores.
const READY_MS = 120_000;
// The phone the page is made for: portrait, three device pixels to a CSS pixel, touch only.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const ISOLATION = { 'cross-origin-opener-policy': 'same-origin', 'cross-origin-embedder-policy': 'require-corp' };

/** Starts scripts/page-server on `folder` and a free port; resolves to { url, close }. */
async function startServer(folder) {
  const child = spawn('python3', [serverScript, '--port', '0', '--quiet', folder], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /on (http:\/\/[^\s]+?)\/?\n/.exec(out);
      if (m) resolve(m[1]);
    });
    child.once('exit', (code) => reject(new Error(`page-server stopped (${code}): ${stderr}`)));
  });
  return {
    url,
    close: () => new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.once('exit', resolve);
      child.kill();
    }),
  };
}

/** A raw request, paths sent as written (fetch would tidy "/../" away): { status, headers, body }. */
function request(base, urlPath, { method = 'GET', headers = {} } = {}) {
  const { hostname, port } = new URL(base);
  return new Promise((resolve, reject) => {
    const req = http.request({ hostname, port, path: urlPath, method, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
    req.end();
  });
}

function assertIsolated(headers, what) {
  for (const [k, v] of Object.entries(ISOLATION)) assert.equal(headers[k], v, `${what}: ${k} is ${headers[k]}`);
}

/** The page folder as any plain static server hands it out: no isolation headers, no compression. */
async function serveWithoutIsolation(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  const plain = http.createServer(async (req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname);
    try {
      const body = await readFile(path.join(folder, name));
      res.writeHead(200, { 'Content-Type': types[path.extname(name)] ?? 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => plain.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${plain.address().port}`, close: () => new Promise((r) => plain.close(r)) };
}

let server, browser;

before(async () => {
  server = await startServer(pageDir);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

describe('the server', () => {
  test('answers the wasm compressed as the browser asks, as application/wasm, revalidated by ETag', async () => {
    const file = await readFile(path.join(pageDir, 'pogosaw.wasm'));
    const cases = [
      { accept: 'gzip, deflate, br', encoding: 'br' },
      { accept: 'br;q=0, gzip', encoding: 'gzip' },
      { accept: 'gzip;q=0, *', encoding: 'br' },
      { accept: 'identity', encoding: undefined },
      { accept: undefined, encoding: undefined },
    ];
    const decode = { br: brotliDecompressSync, gzip: gunzipSync, undefined: (b) => b };
    for (const { accept, encoding } of cases) {
      const what = `the wasm for Accept-Encoding ${JSON.stringify(accept)}`;
      const r = await request(server.url, '/pogosaw.wasm', { headers: accept === undefined ? {} : { 'Accept-Encoding': accept } });
      assert.equal(r.status, 200, what);
      assert.equal(r.headers['content-type'], 'application/wasm', what);
      assert.equal(r.headers['content-encoding'], encoding, what);
      assert.match(r.headers.vary ?? '', /Accept-Encoding/i, what);
      assertIsolated(r.headers, what);
      if (encoding) assert.ok(r.body.length < file.length * 0.5, `${what}: ${r.body.length} bytes of ${file.length}`);
      assert.ok(decode[encoding](r.body).equals(file), `${what}: the bytes are not the wasm's`);
      assert.match(r.headers['cache-control'] ?? '', /no-cache/, what);
      const again = await request(server.url, '/pogosaw.wasm', {
        headers: { ...(accept === undefined ? {} : { 'Accept-Encoding': accept }), 'If-None-Match': r.headers.etag },
      });
      assert.equal(again.status, 304, `${what}, asked again with its ETag ${r.headers.etag}`);
      assert.equal(again.body.length, 0, what);
    }
  });

  test('serves no folder, no build-tree file and nothing outside the page folder', async () => {
    // The rules on a folder that holds what a careless server would hand out.
    const dir = await mkdtemp(path.join(os.tmpdir(), 'pogosaw-serve-'));
    const page = path.join(dir, 'page');
    try {
      await mkdir(path.join(page, 'CMakeFiles'), { recursive: true });
      await writeFile(path.join(page, 'pogosaw.html'), '<!doctype html><title>page</title>');
      await writeFile(path.join(page, 'CMakeFiles/main.cpp.o'), 'object');
      await writeFile(path.join(page, '.ninja_log'), 'log');
      await writeFile(path.join(dir, 'CMakeCache.txt'), 'cache');
      await symlink(path.join(dir, 'CMakeCache.txt'), path.join(page, 'cache.txt'));
      const fixture = await startServer(page);
      try {
        const refused = [
          '/CMakeFiles/', '/CMakeFiles', '/CMakeFiles/main.cpp.o', '/.ninja_log', '/cache.txt',
          '/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/%2e%2e%2fCMakeCache.txt', '/..%5cCMakeCache.txt',
          '//CMakeCache.txt', '/pogosaw.html%00', '/pogosaw.html/', '/%ff',
        ];
        for (const p of refused) {
          const r = await request(fixture.url, p);
          assert.equal(r.status, 404, `${p} was answered with ${r.status}: ${r.body.toString().slice(0, 80)}`);
          assertIsolated(r.headers, p);
        }
        const post = await request(fixture.url, '/pogosaw.html', { method: 'POST' });
        assert.equal(post.status, 405, 'a POST');
        const home = await request(fixture.url, '/?level=3');
        assert.equal(home.status, 302);
        assert.equal(home.headers.location, '/pogosaw.html?level=3');
        assert.equal((await request(fixture.url, '/pogosaw.html')).status, 200);
      } finally {
        await fixture.close();
      }
      // And the real page folder holds none of the build's own files.
      for (const p of ['/CMakeFiles/', '/cmake_install.cmake', '/build.ninja', '/../CMakeCache.txt', '/fonts/']) {
        assert.equal((await request(server.url, p)).status, 404, `the page folder answers ${p}`);
      }
    } finally {
      await rm(dir, { recursive: true, force: true });
    }
  });
});

/** A fresh phone context; every console warning and error and page error of its pages goes into `problems`. */
async function phone(options = {}) {
  const context = await browser.newContext({ ...PHONE, ...options });
  const problems = [];
  const page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warning') problems.push(`console ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  return { context, page, problems };
}

/** Opens (or reloads) the page and waits for its first frame and a few more. */
async function open(page, url, { reload = false } = {}) {
  if (reload) await page.reload();
  else await page.goto(url);
  await page.waitForFunction(() => typeof window.pogosaw === 'object' && window.pogosaw !== null, null, { timeout: 30_000 });
  const ready = await page.evaluate((ms) => Promise.race([
    Promise.resolve(window.pogosaw.ready).then(() => 'ready'),
    new Promise((resolve) => setTimeout(() => resolve('timeout'), ms)),
  ]), READY_MS);
  assert.equal(ready, 'ready', `no first frame within ${READY_MS / 1000} s`);
  await frames(page, 3);
}

/** Waits for `count` more frames; the page has stopped only when none comes for 30 s. */
async function frames(page, count) {
  const start = await page.evaluate(() => window.pogosaw.frames());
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

// WebGL calls that wait for the GPU, counted per call on every WebGL 2 context of the page.
const WAITING_CALLS = ['getError', 'readPixels', 'getParameter', 'getShaderParameter', 'getProgramParameter',
                       'getShaderInfoLog', 'getProgramInfoLog', 'checkFramebufferStatus', 'getBufferSubData',
                       'clientWaitSync', 'getSyncParameter', 'getQueryParameter', 'finish',
                       'getFramebufferAttachmentParameter', 'getRenderbufferParameter', 'getTexParameter',
                       'getUniform', 'getVertexAttrib'];
function countWaitingCalls(names) {
  const counts = Object.fromEntries(names.map((n) => [n, 0]));
  window.pogosawWaits = counts;
  for (const name of names) {
    const proto = WebGL2RenderingContext.prototype;
    const original = proto[name];
    if (typeof original !== 'function') continue;
    proto[name] = function (...args) {
      ++counts[name];
      return original.apply(this, args);
    };
  }
}

describe('the page on a phone', () => {
  test('a whole match: no GPU wait in any frame, splits in their worker, sound on the worklet, no console warning or error', async () => {
    const { context, page, problems } = await phone();
    try {
      await page.addInitScript(countWaitingCalls, WAITING_CALLS);
      // A fixed seed and level 1; the player stands still, so the floor is cut out around it.
      await open(page, `${server.url}/pogosaw.html?seed=2&level=1`);
      assert.equal(await page.evaluate(() => crossOriginIsolated), true, 'the page is not cross-origin isolated');
      await page.evaluate(() => { for (const k of Object.keys(window.pogosawWaits)) window.pogosawWaits[k] = 0; });
      const first = await page.evaluate(() => window.pogosaw.frames());
      await page.touchscreen.tap(195, 640);  // lets the browser start the sound
      let state;
      for (const started = Date.now(); ; await frames(page, 5)) {
        state = JSON.parse(await page.evaluate(() => window.pogosaw.state()));
        if (state.match?.finished) break;
        assert.ok(Date.now() - started < 300_000, `the match did not end in 300 s (frame ${state.frame})`);
      }
      const drawn = (await page.evaluate(() => window.pogosaw.frames())) - first;
      const waits = await page.evaluate(() => window.pogosawWaits);
      const called = Object.entries(waits).filter(([, n]) => n > 0).map(([k, n]) => `${k} ${n} times`);
      assert.deepEqual(called, [], `over ${drawn} frames of play the page called ${called.join(', ')}`);
      assert.ok(drawn > 10, `only ${drawn} frames drawn in the match`);
      const audio = await page.evaluate(() => window.pogosaw.audio());
      assert.equal(audio?.mode, 'worklet, shared ring', `the sound: ${JSON.stringify(audio)}`);
      assert.equal(audio.state, 'running', `the sound: ${JSON.stringify(audio)}`);
      assert.ok(audio.playedFrames > 0, `the worklet played nothing: ${JSON.stringify(audio)}`);
      const splits = (await page.evaluate(() => window.pogosaw.stats())).splits ?? {};
      assert.equal(splits.worker, true, `no splits' worker: ${JSON.stringify(splits)}`);
      assert.ok(splits.sent > 0, `no split was sent: ${JSON.stringify(splits)}`);
      assert.equal(splits.here, 0, `a split was worked out on the page's thread: ${JSON.stringify(splits)}`);
      assert.deepEqual(problems, [], `through the match the page reported:\n  ${problems.join('\n  ')}`);
    } finally {
      await context.close();
    }
  });

  test('without its splits\' worker the page plays on, its splits worked out on its own thread', async () => {
    const dir = await mkdtemp(path.join(os.tmpdir(), 'pogosaw-noworker-'));
    const copy = path.join(dir, 'page');
    await cp(pageDir, copy, { recursive: true });
    for (const suffix of ['', '.br', '.gz']) await rm(path.join(copy, `pogosaw-split-worker.js${suffix}`), { force: true });
    const local = await startServer(copy);
    const { context, page, problems } = await phone();
    try {
      // The match of the whole-match test: the floor is cut out around the idle player.
      await open(page, `${local.url}/pogosaw.html?seed=2&level=1`);
      await page.touchscreen.tap(195, 640);
      let state;
      for (const started = Date.now(); ; await frames(page, 5)) {
        state = JSON.parse(await page.evaluate(() => window.pogosaw.state()));
        if (state.match?.finished) break;
        assert.ok(Date.now() - started < 300_000, `the match did not end in 300 s (frame ${state.frame})`);
      }
      const splits = (await page.evaluate(() => window.pogosaw.stats())).splits ?? {};
      assert.ok(splits.here > 0, `no split was worked out on the page's thread: ${JSON.stringify(splits)}`);
      assert.equal(splits.fromWorker, 0, JSON.stringify(splits));
      assert.ok(problems.some((p) => /split worker/.test(p)), `nothing said the worker stopped:\n  ${problems.join('\n  ')}`);
      assert.ok(!problems.some((p) => /page error/.test(p)), `the page failed:\n  ${problems.join('\n  ')}`);
    } finally {
      await context.close();
      await local.close();
      await rm(dir, { recursive: true, force: true });
    }
  });

  test('a page that is not cross-origin isolated plays its sound from posted blocks', async () => {
    // A server without the isolation headers, on a first visit (no service worker yet).
    const plain = await serveWithoutIsolation(pageDir);
    const { context, page, problems } = await phone();
    try {
      await open(page, `${plain.url}/pogosaw.html`);
      assert.equal(await page.evaluate(() => crossOriginIsolated), false);
      await page.touchscreen.tap(195, 640);
      let audio;
      for (let i = 0; i < 30 && !(audio?.playedFrames > 0); ++i) {
        await frames(page, 2);
        audio = await page.evaluate(() => window.pogosaw.audio());
      }
      assert.equal(audio?.mode, 'worklet, posted blocks', `the sound: ${JSON.stringify(audio)}`);
      assert.ok(audio.playedFrames > 0, `the worklet played nothing: ${JSON.stringify(audio)}`);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      await plain.close();
    }
  });

  test('the manifest parses, names the game and has its icons at 192 and 512 pixels', async () => {
    const { context, page, problems } = await phone();
    try {
      await page.goto(`${server.url}/pogosaw.html`);
      const href = await page.evaluate(() => document.querySelector('link[rel=manifest]')?.href);
      assert.ok(href, 'the page links no manifest');
      const r = await request(server.url, new URL(href).pathname);
      assert.equal(r.status, 200, href);
      assert.equal(r.headers['content-type'], 'application/manifest+json');
      const manifest = JSON.parse(r.body.toString());
      for (const key of ['name', 'short_name', 'start_url', 'theme_color', 'background_color'])
        assert.ok(typeof manifest[key] === 'string' && manifest[key], `the manifest has no ${key}`);
      assert.equal(manifest.display, 'standalone');
      assert.match(manifest.orientation, /^portrait/);
      for (const size of [192, 512]) {
        const icon = manifest.icons?.find((i) => i.sizes === `${size}x${size}`);
        assert.ok(icon, `no ${size} px icon in ${JSON.stringify(manifest.icons)}`);
        const png = await request(server.url, new URL(icon.src, href).pathname);
        assert.equal(png.status, 200, icon.src);
        const picture = decodePng(png.body);
        assert.deepEqual([picture.width, picture.height], [size, size], icon.src);
      }
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  test('after one visit it opens and plays offline; a new version takes over and drops the old cache', async () => {
    // A copy of the page, so that a new version can be written into it.
    const dir = await mkdtemp(path.join(os.tmpdir(), 'pogosaw-offline-'));
    const copy = path.join(dir, 'page');
    await cp(pageDir, copy, { recursive: true });
    const local = await startServer(copy);
    const { context, page, problems } = await phone();
    try {
      await open(page, `${local.url}/pogosaw.html`);
      const v1 = await page.evaluate(async () => {
        const ready = await Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(r, 120_000))]);
        if (!ready) return { error: 'the service worker did not become ready in 120 s' };
        // Claimed by its worker, the page's requests go through it from now on.
        for (let i = 0; i < 600 && !navigator.serviceWorker.controller; ++i) await new Promise((r) => setTimeout(r, 100));
        if (!navigator.serviceWorker.controller) return { error: 'the service worker did not take the page over in 60 s' };
        return { caches: await caches.keys() };
      });
      assert.equal(v1.error, undefined, v1.error);
      assert.equal(v1.caches.length, 1, `caches after the first visit: ${v1.caches}`);

      await context.setOffline(true);
      await open(page, undefined, { reload: true });
      await frames(page, 20);
      assert.equal(await page.evaluate(() => crossOriginIsolated), true, 'offline, the page is not cross-origin isolated');
      const player = await page.evaluate(() => window.pogosaw.player());
      assert.ok(player && Number.isFinite(player.x), `offline, no player: ${JSON.stringify(player)}`);
      await context.setOffline(false);

      // A new build: another style sheet, so another hash in the service worker.
      const sw = path.join(copy, 'pogosaw-sw.js');
      const oldVersion = /const VERSION = '([0-9a-f]+)'/.exec(await readFile(sw, 'utf8'))[1];
      await writeFile(path.join(copy, 'page.css'), (await readFile(path.join(copy, 'page.css'), 'utf8')) + '\n/* new */\n');
      // (Their compressed copies are older now: the server hands out the new files as they are.)
      await writeFile(sw, (await readFile(sw, 'utf8')).replace(oldVersion, 'feedfacefeedface'));
      const v2 = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        for (let i = 0; i < 600; ++i) {
          const keys = await caches.keys();
          if (keys.length === 1 && keys[0].endsWith('feedfacefeedface')) break;
          await new Promise((r) => setTimeout(r, 100));
        }
        return caches.keys();
      });
      assert.deepEqual(v2, ['pogosaw-feedfacefeedface'], `caches after the new version (the old one was pogosaw-${oldVersion})`);
      await context.setOffline(true);
      const css = await page.evaluate(() => fetch('page.css').then((r) => r.text()));
      assert.match(css, /\/\* new \*\//, 'offline, the new version\'s style sheet is not the one served');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      await local.close();
      await rm(dir, { recursive: true, force: true });
    }
  });
});

// Page-side, on a page of the game's origin that does not run it: puts records straight into
// the IDBFS database of the data folder ("/data", object store FILE_DATA, keyed by path).
async function putRecords(records) {
  const db = await new Promise((resolve, reject) => {
    const r = indexedDB.open('/data');
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
  try {
    await new Promise((resolve, reject) => {
      const tx = db.transaction('FILE_DATA', 'readwrite');
      for (const [key, value] of records) {
        const v = { ...value };
        if (v.timestamp === 'now') v.timestamp = new Date();
        if (typeof v.contents === 'string') v.contents = new TextEncoder().encode(v.contents);
        tx.objectStore('FILE_DATA').put(v, key);
      }
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
  } finally {
    db.close();
  }
}

async function storedKeys() {
  const db = await new Promise((resolve, reject) => {
    const r = indexedDB.open('/data');
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
  try {
    return await new Promise((resolve, reject) => {
      const r = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').getAllKeys();
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  } finally {
    db.close();
  }
}

describe('bad input', () => {
  const FILE = 0o100644;
  test('a bad stored record is dropped with a warning naming it; good ones are read and saving goes on', async () => {
    const cases = [
      { what: 'bad records beside a good store file: its level is read', keepStore: true, bad: [
        ['/data/empty.bin', { timestamp: 'now', mode: FILE, contents: null }],
        ['/data/moded.txt', { timestamp: 'now', mode: 'rw', contents: 'x' }],
        ['/data/device', { timestamp: 'now', mode: 0o020644, contents: 'x' }],
        ['/data/stamped.txt', { timestamp: 'yesterday', mode: FILE, contents: 'x' }],
      ] },
      { what: 'the store file itself without contents: the game starts from level 1', keepStore: false, bad: [
        ['/data/prefs.txt', { timestamp: 'now', mode: FILE, contents: null }],
      ] },
    ];
    for (const { what, keepStore, bad } of cases) {
      const { context, page, problems } = await phone();
      try {
        await open(page, `${server.url}/pogosaw.html?level=3`);
        await frames(page, 5);
        await page.goto(`${server.url}/pogosaw.webmanifest`);
        assert.ok((await page.evaluate(storedKeys)).includes('/data/prefs.txt'), `${what}: the level was never stored`);
        await page.evaluate(putRecords, bad);

        await open(page, `${server.url}/pogosaw.html`);
        assert.equal(await page.evaluate(() => window.pogosaw.level()), keepStore ? 3 : 1, what);
        for (const [key] of bad) {
          assert.ok(problems.some((p) => p.startsWith('console warning') && p.includes(`dropping the stored record ${key}`)),
                    `${what}: no warning names ${key}:\n  ${problems.join('\n  ')}`);
        }
        // Saving still works: a new level is kept across a reload, and the bad records are gone.
        await open(page, `${server.url}/pogosaw.html?level=6`);
        await frames(page, 5);
        await open(page, `${server.url}/pogosaw.html`);
        assert.equal(await page.evaluate(() => window.pogosaw.level()), 6, `${what}: the new level was not kept`);
        await page.goto(`${server.url}/pogosaw.webmanifest`);
        const keys = await page.evaluate(storedKeys);
        for (const [key] of bad.filter(([k]) => k !== '/data/prefs.txt'))
          assert.ok(!keys.includes(key), `${what}: ${key} is still stored (${keys})`);
        const others = problems.filter((p) => !bad.some(([key]) => p.includes(`dropping the stored record ${key}`)));
        assert.deepEqual(others, [], what);
      } finally {
        await context.close();
      }
    }
  });

  test('each bad URL option is ignored on its own, with a warning naming it', async () => {
    const cases = [
      { query: '?level=0&seed=5&log', warns: ['level=0'], level: 1, seed: 5 },
      { query: '?level=4&seed=x&log', warns: ['?seed=x'], level: 4 },
      { query: '?level=99999999&seed=-1&log', warns: ['level=99999999', '?seed=-1'], level: 1 },
    ];
    for (const { query, warns, level, seed } of cases) {
      const { context, page, problems } = await phone();
      const logged = [];
      page.on('console', (m) => logged.push(m.text()));
      try {
        await open(page, `${server.url}/pogosaw.html${query}`);
        assert.equal(await page.evaluate(() => window.pogosaw.level()), level, `${query}: the level`);
        if (seed !== undefined) assert.ok(logged.includes(`seed ${seed}`), `${query}: the game did not take seed ${seed}`);
        assert.equal(problems.length, warns.length, `${query}:\n  ${problems.join('\n  ')}`);
        for (const w of warns)
          assert.ok(problems.some((p) => p.startsWith('console warning') && p.includes(w)), `${query}: no warning names ${w}`);
      } finally {
        await context.close();
      }
    }
  });

  test('runScript takes a long script through the heap and refuses one over its limit', async () => {
    const { context, page, problems } = await phone();
    try {
      await open(page, `${server.url}/pogosaw.html`);
      // About 1.4 million characters: a stick wiggle on every frame, each with a long comment.
      // It must play as the same commands without their comments do.
      const out = await page.evaluate(() => {
        const lines = [];
        for (let f = 0; f < 60; ++f) lines.push(`${f} stick ${f % 2} ${(f % 3) - 1}`);
        const long = lines.map((l) => `${l}   # ${'x'.repeat(23000)}`).join('\n') + '\n';
        const run = (script) => window.pogosaw.runScript({ seed: 4, frames: 60, script });
        return { length: long.length, long: run(long), short: run(lines.join('\n') + '\n'), still: run('') };
      });
      assert.ok(out.length > 1_300_000, `the script has ${out.length} characters`);
      assert.equal(out.long, out.short, 'the long script played otherwise than its commands alone');
      assert.notEqual(out.long, out.still, 'the script\'s commands changed nothing');
      await frames(page, 10);  // the live game draws on
      const refused = await page.evaluate(() => {
        try {
          window.pogosaw.runScript({ frames: 1, script: '#'.repeat(17 * 1024 * 1024) });
          return 'taken';
        } catch (e) {
          return `${e.name}: ${e.message}`;
        }
      });
      assert.match(refused, /^RangeError: runScript: the script is \d+ bytes .* at most 16777216/);
      await frames(page, 5);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});
