// Replays in the page, in headless Chromium on a touch phone: a match played by finger and
// keys, with a pause, saved from its fail or win panel through the browser's download, ends in the native
// runner in the state the page reached; "Watch" plays it again from its first frame and its
// skip hands the match back on the panel where it stood; a bad or foreign replay (a dropped
// file, ?replay=URL) gets a clear message, and no replay changes the level stored in
// IndexedDB.
//
//   node replay_test.mjs     (ctest runs it as BrowserReplay)
//
// POGOSAW_PAGE_DIR    the page folder; by default build/web/page or build/web/src/hosts/web
// POGOSAW_CHROMIUM    the browser; by default Debian's /usr/bin/chromium
// POGOSAW_HEADLESS    the native runner; by default build/ci/src/hosts/headless/pogosaw-headless
// POGOSAW_SHOTS       a folder: the panels with their replay buttons are saved there
//                     (replay-portrait.png, replay-landscape.png, replay-watching.png)
//
// Without the page, the npm packages (npm ci) or the browser it exits with 77 (skipped).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { serve } from './server.mjs';
import { differences } from './state_diff.mjs';
import { launchChromium } from './chromium.mjs';
import { headlessPath, pageFolder, requirePageAndBrowser } from './prerequisites.mjs';
import { findStoreFile } from './page_storage.mjs';


const pageDir = pageFolder();
const shots = process.env.POGOSAW_SHOTS ? path.resolve(process.env.POGOSAW_SHOTS) : null;
requirePageAndBrowser('replay test', pageDir);


const READY_MS = 120_000;
const PORTRAIT = { width: 390, height: 844 };
const LANDSCAPE = { width: 844, height: 390 };
const SEED = 5;

let server, browser;

before(async () => {
  server = await serve(pageDir);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

/** A touch phone with the page open (not yet started), a finger, and the page's errors. */
async function phone(query, viewport = PORTRAIT) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                                             acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  await page.goto(`${server.url}/pogosaw.html${query}`);
  await page.waitForFunction(() => typeof window.pogosaw === 'object' && window.pogosaw !== null, null, { timeout: 20_000 });
  const ready = await page.evaluate((ms) => Promise.race([
    Promise.resolve(window.pogosaw.ready).then(() => 'ready'),
    new Promise((resolve) => setTimeout(() => resolve('timeout'), ms)),
  ]), READY_MS);
  assert.equal(ready, 'ready', `no first frame within ${READY_MS / 1000} s; the page reported: ${errors.join('; ')}`);
  const cdp = await context.newCDPSession(page);
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
  const tap = async ([x, y]) => {
    await touch('touchStart', x, y);
    await touch('touchEnd', x, y);
  };
  return { context, page, errors, touch, tap };
}

const screen = (page) => page.evaluate(() => window.pogosaw.screen());

/** Waits until the page's game has stepped `count` more frames (or a replay has). */
async function steps(page, count) {
  const at = async () => { const s = await screen(page); return s.replay ? s.replay.frame : s.frame; };
  const start = await at();
  for (let seen = start;;) {
    try {
      await page.waitForFunction(([n, replay]) => {
        const s = window.pogosaw.screen();
        return (replay ? s.replay?.frame : s.frame) >= n || (replay && !s.replay);
      }, [start + count, !!(await screen(page)).replay], { timeout: 30_000 });
      return;
    } catch {
      const now = await at();
      if (now === seen) assert.fail(`the page stopped stepping: ${now - start} of ${count} frames, then none for 30 s`);
      seen = now;
    }
  }
}

/** Waits (stepping on) until `check(screen)` holds; fails with `what` after `limit` frames. */
async function until(page, check, what, limit = 900) {
  let s;
  for (let n = 0; n < limit; n += 10) {
    s = await screen(page);
    if (check(s)) return s;
    await steps(page, 10);
  }
  assert.fail(`${what} (last seen: ${JSON.stringify(s)})`);
}

async function shoot(page, name) {
  if (!shots) return;
  await mkdir(shots, { recursive: true });
  await writeFile(path.join(shots, name), await page.screenshot());
}

const centre = ([x, y, w, h]) => [x + w / 2, y + h / 2];
const ended = (s) => s.panels.includes('PanelFail') || s.panels.includes('PanelWin');

/**
 * Plays a match to its end: the finger steers from the lower middle in a slow turn while the
 * up key is held now and then, until the fail or win panel opens.
 */
async function playToTheEnd(page, touch, tap, viewport, { pause = false } = {}) {
  if (tap) {
    await tap([viewport.width / 2, viewport.height / 2]);  // the start screen
    await page.waitForFunction(() => !window.pogosaw.screen().waiting, null, { timeout: 30_000 });
  }
  if (pause) {
    // Away from the page for a moment: the game's pause panel, then "Resume".
    await steps(page, 10);
    await setHidden(page, true);
    await setHidden(page, false);
    const paused = await until(page, (s) => s.panels.includes('PanelPause'), 'leaving the page did not pause', 60);
    await steps(page, 15);
    await tap(centre(paused.buttons.ResumeButton));
    await until(page, (s) => !s.panels.includes('PanelPause'), '"Resume" did not close the pause panel', 60);
  }
  const x = viewport.width / 2, y = viewport.height * 0.7;
  await touch('touchStart', x, y);
  let s;
  for (let i = 0; i < 120; ++i) {
    const a = i * 0.15;
    await touch('touchMove', x + 40 * Math.sin(a), y - 40 * Math.cos(a));
    if (i % 20 === 5) await page.keyboard.down('ArrowUp');
    if (i % 20 === 12) await page.keyboard.up('ArrowUp');
    await steps(page, 3);
    s = await screen(page);
    if (ended(s)) break;
  }
  await touch('touchEnd', x, y);
  await page.keyboard.up('ArrowUp');
  return until(page, ended, 'the match never ended on the fail or win panel');
}

// A page going out of sight as a tab switch makes it (the headless browser has no other tab).
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

/** The header the page's script starts with: its seed, level and frames. */
function header(script) {
  const start = /^# seed (\d+), level (\d+):/m.exec(script);
  const frames = /^# (\d+) frames:/m.exec(script);
  assert.ok(start && frames, `the saved script lacks its seed, level or frames line:\n${script.slice(0, 400)}`);
  return { seed: Number(start[1]), level: Number(start[2]), frames: Number(frames[1]) };
}

/** The native runner's final state (parsed) for `script` played for `frames`. */
async function nativeRun(script, { seed, level, frames }) {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'pogosaw-replay-'));
  try {
    await writeFile(path.join(dir, 'replay.txt'), script);
    const state = path.join(dir, 'state.json');
    await promisify(execFile)(headlessPath, [
      '--seed', String(seed), '--level', String(level), '--frames', String(frames),
      '--script', path.join(dir, 'replay.txt'), '--state', state,
      '--data-dir', dir, '--log', path.join(dir, 'log.txt'), '--events', path.join(dir, 'events.jsonl'),
    ]);
    return JSON.parse(await readFile(state, 'utf8'));
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

function expectSame(native, browserState, what) {
  const diff = differences(native, browserState);
  assert.ok(diff.length === 0, `${what}: ${diff.length} fields differ, the first:\n  ${diff.slice(0, 12).join('\n  ')}`);
}

/** Page-side: the store's file as IndexedDB holds it (the page's IDBFS mount), or null. */
const storedPrefs = `(${findStoreFile})().then((found) => found.text ?? null)`;

/** Drops a file holding `text` on the page, as a file dragged from the desktop lands. */
async function drop(page, name, text) {
  await page.evaluate(([n, t]) => {
    const data = new DataTransfer();
    data.items.add(new File([t], n, { type: 'text/plain' }));
    document.querySelector('canvas').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, [name, text]);
}

async function noticeSays(page, pattern, what) {
  await page.waitForFunction(() => !document.getElementById('notice').hidden, null, { timeout: 15_000 })
    .catch(() => assert.fail(`${what}: no notice on the page`));
  const text = await page.locator('#notice').textContent();
  assert.match(text, pattern, `${what}: the notice says "${text}"`);
  return text;
}

/**
 * "Watch" and "Save" show on the open panel: below its own button, side by side, on the
 * screen, each big enough for a thumb.
 */
async function expectReplayButtons(page, end, viewport) {
  const own = end.buttons.NextButton ?? end.buttons.RetryButton;
  assert.ok(own, `the panel has neither "Next level" nor "Try again": ${JSON.stringify(end.buttons)}`);
  await page.locator('#replay-buttons').waitFor({ state: 'visible', timeout: 15_000 });
  const [watch, save] = [await page.locator('#watch').boundingBox(), await page.locator('#save').boundingBox()];
  for (const [name, b] of [['Watch', watch], ['Save', save]]) {
    assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= viewport.width && b.y + b.height <= viewport.height,
              `${name} at ${JSON.stringify(b)} leaves the ${viewport.width} x ${viewport.height} screen`);
    assert.ok(b.y >= own[1] + own[3], `${name} (top ${b.y}) overlaps the panel's own button (bottom ${own[1] + own[3]})`);
    assert.ok(b.height >= 40 && b.width >= 80, `${name} is ${b.width} x ${b.height} CSS px, small for a thumb`);
  }
  assert.ok(watch.x + watch.width <= save.x, 'Watch and Save overlap');
}

let saved;  // the script the first test downloaded, for the foreign replays

describe('a match saved from its panel', () => {
  test('replays natively to the page\'s state, and Watch hands the match back on its panel', async (t) => {
    const { context, page, errors, touch, tap } = await phone(`?seed=${SEED}&level=1`);
    try {
      const end = await playToTheEnd(page, touch, tap, PORTRAIT, { pause: true });
      await expectReplayButtons(page, end, PORTRAIT);
      await shoot(page, 'replay-portrait.png');

      const [download] = await Promise.all([page.waitForEvent('download', { timeout: 30_000 }),
                                            page.locator('#save').tap()]);
      saved = await readFile(await download.path(), 'utf8');
      const head = header(saved);
      assert.deepEqual([head.seed, head.level], [SEED, 1], 'the script does not start where the page did');
      assert.match(saved, /^\d+ stick /m, 'the finger\'s steering is not in the script');
      assert.match(saved, /^\d+ axes /m, 'the up key\'s steering is not in the script');
      assert.match(saved, /^\d+ click Canvas\/PauseButton\n(?:.*\n)*\d+ click Canvas\/PanelPause\/ResumeButton$/m,
                   'the pause and "Resume" are not in the script');
      const reached = await page.evaluate(() => window.pogosaw.saved());
      assert.equal(reached.frames, head.frames, 'the page\'s saved frames and the script\'s disagree');

      if (!existsSync(headlessPath)) {
        t.diagnostic(`no native runner at ${headlessPath}: the native replay is not compared`);
      } else {
        expectSame(await nativeRun(saved, head), reached.state, `the saved script (${head.frames} frames) natively`);
      }

      // Watch: from the first frame, in a fresh scene, with the skip control on screen.
      await page.locator('#watch').tap();
      const watching = await until(page, (s) => s.replay, 'Watch did not start a replay', 60);
      assert.equal(watching.replay.own, true);
      assert.ok(watching.replay.frame < 30, `the replay did not start at the match's beginning: ${JSON.stringify(watching.replay)}`);
      assert.ok(await page.locator('#replay-control').isVisible(), 'no skip control while the match replays');
      assert.ok(await page.locator('#replay-buttons').isHidden(), 'the panel\'s buttons stay while the match replays');
      await steps(page, 20);
      await shoot(page, 'replay-watching.png');
      // The skip runs the rest over the next display frames, the page drawing between them.
      const skipping = await page.evaluate(() => {
        document.getElementById('replay-control').click();
        return window.pogosaw.screen().replay;
      });
      assert.equal(skipping?.skipping, true, `the skip did not start: ${JSON.stringify(skipping)}`);
      await page.waitForFunction(() => !window.pogosaw.screen().replay, null, { timeout: 120_000 });
      const after = { screen: await screen(page), state: await page.evaluate(() => window.pogosaw.replayEnd()) };
      assert.ok(after.state, 'no state kept from the replay\'s end');
      assert.equal(after.state.frame, watching.replay.frames - 1, 'the replay did not end on its last frame');
      assert.ok(await page.locator('#replay-control').isHidden(), 'the skip control stays after the replay');
      if (existsSync(headlessPath))
        expectSame(await nativeRun(saved, { ...head, frames: watching.replay.frames }), after.state,
                   `the watched match at its end (${watching.replay.frames} frames)`);
      // The match plays on from there, on its panel with its buttons.
      await steps(page, 5);
      const back = await screen(page);
      assert.ok(ended(back) && back.frame > after.screen.frame,
                `after the replay the match is not back on its panel: ${JSON.stringify(back)}`);
      await page.locator('#replay-buttons').waitFor({ state: 'visible', timeout: 15_000 });
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('replays from elsewhere', () => {
  test('a bad file, a foreign URL or a missing one get a message and change nothing stored', async () => {
    const { context, page, errors, tap } = await phone('?seed=2&level=3');
    try {
      await tap([PORTRAIT.width / 2, PORTRAIT.height / 2]);
      await page.waitForFunction(() => !window.pogosaw.screen().waiting, null, { timeout: 30_000 });
      await steps(page, 5);
      const prefs = await page.waitForFunction(storedPrefs, null, { timeout: 15_000, polling: 500 })
        .then((h) => h.jsonValue());
      assert.match(prefs, /^Level 3$/m, `the stored level is not the URL's 3:\n${prefs}`);

      const bad = [
        ['bad.txt', '0 stick 0 0\n12 jump now\n', /bad\.txt:2: expected a command/],
        ['noseed.txt', '# recorded somewhere\n3 stick 1 0\n', /noseed\.txt: .*seed and level/],
        ['writes.txt', '# seed 1, level 1: replay\n5 state prefs.txt\n', /writes\.txt:2: .*cannot write/],
        ['long.txt', '# seed 1, level 1: replay\n# 99999999 frames: replay\n', /long\.txt: .*length/],
        // Past what a string on the game's stack could hold, and past the page's cap.
        ['big.txt', '# seed 1, level 1: replay\n' + '7 stick 0.25 -0.5\n'.repeat(200_000) + 'x\n',
         /big\.txt:200002: expected a frame number/],
        ['huge.txt', '#'.repeat(9 * 1024 * 1024), /huge\.txt is too large/],
      ];
      for (const [name, text, pattern] of bad) {
        const before = (await screen(page)).frame;
        await page.evaluate(() => { document.getElementById('notice').hidden = true; });
        await drop(page, name, text);
        await noticeSays(page, pattern, name);
        await steps(page, 3);
        const s = await screen(page);
        assert.equal(s.replay, undefined, `${name} started a replay`);
        assert.ok(s.frame > before, `${name}: the live match stopped (frame ${before}, then ${s.frame})`);
      }

      for (const [url, pattern] of [['http://example.invalid/replay.txt', /this site only/],
                                    ['/no-such-replay.txt', /could not be loaded \(HTTP 404\)/]]) {
        await page.evaluate(() => { document.getElementById('notice').hidden = true; });
        await page.goto(`${server.url}/pogosaw.html?replay=${encodeURIComponent(url)}`);
        await page.waitForFunction(() => window.pogosaw?.ready, null, { timeout: 20_000 });
        await page.evaluate(() => window.pogosaw.ready);
        await noticeSays(page, pattern, url);
        assert.equal((await screen(page)).replay, undefined, `${url} started a replay`);
      }

      // Someone else's match (level 1) plays and ends back on a fresh game; level 3 stays.
      if (saved) {
        await drop(page, 'theirs.txt', saved);
        await until(page, (s) => s.replay && !s.replay.own, 'a good dropped script did not play', 60);
        await page.evaluate(() => document.getElementById('replay-control').click());
        // The skip runs over the next display frames; at the end the control offers "Back".
        await page.waitForFunction(() => document.getElementById('replay-control').textContent === 'Back', null,
                                   { timeout: 120_000 });
        await page.evaluate(() => document.getElementById('replay-control').click());
        await steps(page, 2).catch(() => {});  // back on the start screen, which holds
        assert.equal((await screen(page)).replay, undefined, '"Back" did not leave the replay');
        assert.equal(await page.evaluate(() => window.pogosaw.level()), 3, 'the replay changed the live level');
      }
      assert.match(await page.evaluate(storedPrefs), /^Level 3$/m, 'a replay changed the level stored in IndexedDB');
      // runScript takes a script as long as a replay's too (its text once went on the stack).
      const long = '# padding, as a long recording has\n'.repeat(80_000) + '1 stick 1 0\n20 stick 0 -1\n';
      const ran = JSON.parse(await page.evaluate((script) => window.pogosaw.runScript({ level: 1, seed: 4, frames: 40, script }), long));
      if (existsSync(headlessPath))
        expectSame(await nativeRun(long, { seed: 4, level: 1, frames: 40 }), ran, 'runScript with a 2.8 MB script');
      // The browser reports the missing replay's 404 itself.
      assert.deepEqual(errors.filter((e) => !/status of 404/.test(e)), []);
    } finally {
      await context.close();
    }
  });
});

describe('the panels\' replay buttons', () => {
  test('fit the panel on a phone on its side; a second match is watched from its own start', async (t) => {
    const { context, page, errors, touch, tap } = await phone(`?seed=${SEED}&level=1`, LANDSCAPE);
    try {
      const end = await playToTheEnd(page, touch, tap, LANDSCAPE);
      await shoot(page, 'replay-landscape.png');
      await expectReplayButtons(page, end, LANDSCAPE);

      // The panel's own button starts the next match in the same session.
      await tap(centre(end.buttons.NextButton ?? end.buttons.RetryButton));
      const next = await until(page, (s) => !ended(s), 'the panel\'s own button did not start another match', 60);
      const second = await playToTheEnd(page, touch, null, LANDSCAPE);
      await page.locator('#watch').tap();
      const watching = await until(page, (s) => s.replay, 'Watch did not start a replay', 60);
      assert.ok(watching.replay.frame >= next.frame - 10 && watching.replay.frame < second.frame,
                `the replay of the second match (from about frame ${next.frame}) shows from frame ${watching.replay.frame}`);
      await page.evaluate(() => document.getElementById('replay-control').click());
      await page.waitForFunction(() => !window.pogosaw.screen().replay, null, { timeout: 120_000 });
      const after = await page.evaluate(() => window.pogosaw.replayEnd());
      const [download] = await Promise.all([page.waitForEvent('download', { timeout: 30_000 }),
                                            page.locator('#save').tap()]);
      const script = await readFile(await download.path(), 'utf8');
      if (!existsSync(headlessPath)) {
        t.diagnostic(`no native runner at ${headlessPath}: the native replay is not compared`);
      } else {
        expectSame(await nativeRun(script, { ...header(script), frames: watching.replay.frames }), after,
                   'the second match watched to its end');
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});
