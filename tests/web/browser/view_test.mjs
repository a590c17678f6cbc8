// The page as a phone shows it, in headless Chromium with touch, upright and on its side: the
// canvas covers the whole viewport and follows a rotation, the start screen holds the match
// until the first tap, a finger drag steers the player in either orientation, the HUD's pause
// button is big enough for a thumb, the HUD keeps inside the safe-area insets, and leaving
// the page opens the game's own pause panel (not before the first tap). Any console error or page error fails the test it happens in.
//
//   node view_test.mjs     (ctest runs it as BrowserView)
//
// POGOSAW_PAGE_DIR    the page folder; by default build/web/page or build/web/src/hosts/web
// POGOSAW_CHROMIUM    the browser; by default Debian's /usr/bin/chromium
// POGOSAW_SHOTS       a folder: the test also saves the pictures it sees there
//                     (web-portrait.png, web-landscape.png, web-start.png)
//
// Without the page, the npm packages (npm ci) or the browser it exits with 77 (skipped).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';

import { serve } from './server.mjs';
import { launchChromium } from './chromium.mjs';
import { pageFolder, requirePageAndBrowser } from './prerequisites.mjs';


const pageDir = pageFolder();
const shots = process.env.POGOSAW_SHOTS ? path.resolve(process.env.POGOSAW_SHOTS) : null;
requirePageAndBrowser('view test', pageDir);


// Compiling the module and the first frames take a while on software WebGL and busy cores.
const READY_MS = 120_000;
const PORTRAIT = { width: 390, height: 844 };
const LANDSCAPE = { width: 844, height: 390 };
// The smallest touch target a thumb hits reliably, in CSS pixels.
const THUMB = 48;

let server, browser;

before(async () => {
  server = await serve(pageDir);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

/** A touch phone of `viewport` size with the page open on a fixed seed, and a finger on it. */
async function phone(viewport, query = '?seed=1') {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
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
  const touch = (type, x, y, id = 1) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id, radiusX: 4, radiusY: 4, force: 1 }],
  });
  const tap = async (x, y) => {
    await touch('touchStart', x, y);
    await touch('touchEnd', x, y);
  };
  return { context, page, errors, touch, tap };
}

const screen = (page) => page.evaluate(() => window.pogosaw.screen());

/**
 * Waits until the page has drawn `count` more frames; a slow machine may draw only a few a
 * second, so it has stopped only when no frame at all comes for 30 s.
 */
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

/** Waits (drawing on) until `check(screen)` holds; fails with `what` after `limit` frames. */
async function until(page, check, what, limit = 300) {
  let s;
  for (let n = 0; n < limit; n += 5) {
    s = await screen(page);
    if (check(s)) return s;
    await frames(page, 5);
  }
  assert.fail(`${what} (last seen: ${JSON.stringify(s)})`);
}

async function save(page, name) {
  if (!shots) return;
  await mkdir(shots, { recursive: true });
  await writeFile(path.join(shots, name), await page.screenshot());
}

/** The canvas, laid out and drawn, covers the viewport exactly. */
async function expectCovers(page, viewport) {
  const box = await page.locator('canvas').first().boundingBox();
  assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, viewport.width, viewport.height],
                   `the canvas does not cover the ${viewport.width} x ${viewport.height} viewport`);
  const s = await until(page, (v) => v.css[0] === viewport.width && v.css[1] === viewport.height,
                        `the game never drew at the ${viewport.width} x ${viewport.height} viewport`);
  assert.deepEqual(s.drawable, [viewport.width * 2, viewport.height * 2], 'the drawing buffer is not at the screen\'s pixels');
  return s;
}

/** Every HUD text and button lies on the screen; the pause button is a thumb's target. */
function expectHudOnScreen(s, viewport) {
  const { PauseButton: pause } = s.buttons;
  assert.ok(pause, `no pause button on screen: ${JSON.stringify(s.buttons)}`);
  assert.ok(pause[2] >= THUMB && pause[3] >= THUMB, `the pause button is ${pause[2]} x ${pause[3]} CSS px, under ${THUMB} x ${THUMB}`);
  for (const [name, [x, y, w, h]] of Object.entries({ ...s.texts, PauseButton: pause }))
    assert.ok(x >= 0 && y >= 0 && x + w <= viewport.width + 0.5 && y + h <= viewport.height + 0.5,
              `${name} at [${x}, ${y}, ${w}, ${h}] leaves the ${viewport.width} x ${viewport.height} screen`);
}

async function playerPosition(page) {
  const p = await page.evaluate(() => window.pogosaw.player());
  assert.ok(p && [p.x, p.z].every(Number.isFinite), `pogosaw.player() gave ${JSON.stringify(p)}`);
  return p;
}

/** A finger dragged from the lower middle: the player rides somewhere. */
async function expectDragSteers(page, touch, viewport) {
  const x = viewport.width / 2, y0 = viewport.height * 0.7;
  const before = await playerPosition(page);
  await touch('touchStart', x, y0, 2);
  let moved = 0, during = before, ring = false;
  for (let step = 1; step <= 40 && moved <= 0.5; ++step) {
    await touch('touchMove', x + Math.min(step, 6) * 8, y0 - Math.min(step, 6) * 8, 2);
    await frames(page, 1);
    ring ||= (await screen(page)).joystickShown;
    during = await playerPosition(page);
    moved = Math.hypot(during.x - before.x, during.z - before.z);
  }
  await touch('touchEnd', x, y0);
  assert.ok(ring, 'the joystick ring never showed under the finger');
  assert.ok(moved > 0.5, `the player moved ${moved.toFixed(3)} units during the drag (from ${JSON.stringify(before)} to ` +
                         `${JSON.stringify(during)})`);
}

/** The start screen holds: frames are drawn but game time and the frame count stand still. */
async function expectHeld(page) {
  const first = await until(page, (s) => s.frame === 0, 'the match\'s first frame never ran under the start screen');
  assert.equal(first.waiting, true, 'the page did not open on the start screen');
  await frames(page, 20);
  const later = await screen(page);
  assert.equal(later.waiting, true, 'the start screen went away by itself');
  assert.equal(later.frame, first.frame, 'game frames ran before the first tap');
  assert.equal(later.gameTime, first.gameTime, 'game time ran before the first tap');
  return later;
}

// A page going out of sight as a tab switch makes it (the headless browser has no other tab
// in front): document.hidden and visibilityState say so, and the event fires.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

const centre = ([x, y, w, h]) => [x + w / 2, y + h / 2];

describe('the page fills a phone in either orientation', () => {
  test('portrait: start screen, tap to play, steering, one pause, then a rotation', async () => {
    const { context, page, errors, touch, tap } = await phone(PORTRAIT);
    try {
      await expectCovers(page, PORTRAIT);
      const held = await expectHeld(page);
      expectHudOnScreen(held, PORTRAIT);
      await save(page, 'web-start.png');

      // Hidden before the first tap: the start screen stays, no pause panel.
      await setHidden(page, true);
      await setHidden(page, false);
      await frames(page, 3);
      const back = await screen(page);
      assert.equal(back.waiting, true, 'hiding the page ended the start screen');
      assert.deepEqual(back.panels, [], 'hiding the page before the first tap opened a panel');

      await tap(PORTRAIT.width / 2, PORTRAIT.height / 2);
      await until(page, (s) => !s.waiting && s.gameTime > held.gameTime, 'game time did not run after the first tap');
      await expectDragSteers(page, touch, PORTRAIT);
      await save(page, 'web-portrait.png');

      // Hidden in play: the game's own pause panel, still open on return; its Resume goes on.
      await setHidden(page, true);
      await setHidden(page, false);
      const paused = await until(page, (s) => s.panels.includes('PanelPause'), 'hiding the page opened no pause panel', 30);
      assert.equal(paused.timeScale, 0, 'the pause panel is open but game time runs');
      assert.deepEqual(paused.panels, ['PanelPause'], 'more than the pause panel is open');
      assert.ok(paused.buttons.ResumeButton && paused.buttons.RestartButton, 'the pause panel lacks "Resume" or "Restart"');
      const stopped = paused.gameTime;
      await frames(page, 10);
      assert.equal((await screen(page)).gameTime, stopped, 'game time ran behind the pause panel');
      await tap(...centre(paused.buttons.ResumeButton));
      await until(page, (s) => s.panels.length === 0 && s.gameTime > stopped, '"Resume" did not close the panel and play on');

      // Turned on its side while playing: the canvas follows at once.
      await page.setViewportSize(LANDSCAPE);
      const turned = await expectCovers(page, LANDSCAPE);
      expectHudOnScreen(turned, LANDSCAPE);
      assert.deepEqual(errors, [], errors.join('\n'));
    } finally {
      await context.close();
    }
  });

  test('landscape: start screen, tap to play and steering', async () => {
    const { context, page, errors, touch, tap } = await phone(LANDSCAPE);
    try {
      await expectCovers(page, LANDSCAPE);
      const held = await expectHeld(page);
      expectHudOnScreen(held, LANDSCAPE);
      await tap(LANDSCAPE.width / 2, LANDSCAPE.height / 2);
      await until(page, (s) => !s.waiting && s.gameTime > held.gameTime, 'game time did not run after the first tap');
      await expectDragSteers(page, touch, LANDSCAPE);
      await save(page, 'web-landscape.png');

      // A phone on its side with the notch at the left and the home bar below: the insets the
      // page reads (here set on its probe, as env(safe-area-inset-*) would) keep the HUD clear.
      const insets = [47, 0, 47, 21];
      await page.evaluate(([l, t, r, b]) => {
        document.getElementById('safe-area').style.padding = `${t}px ${r}px ${b}px ${l}px`;
        window.dispatchEvent(new Event('resize'));
      }, insets);
      const inset = await until(page, (v) => v.insets.every((x, i) => Math.abs(x - insets[i]) < 0.01),
                                'the game never took the page\'s safe-area insets', 60);
      for (const [name, [x, y, w, h]] of Object.entries({ ...inset.texts, ...inset.buttons }))
        assert.ok(x >= insets[0] - 0.5 && x + w <= LANDSCAPE.width - insets[2] + 0.5 && y + h <= LANDSCAPE.height - insets[3] + 0.5,
                  `${name} at [${x}, ${y}, ${w}, ${h}] reaches into the safe-area insets ${JSON.stringify(insets)}`);
      assert.ok(inset.buttons.PauseButton[0] + inset.buttons.PauseButton[2] <= LANDSCAPE.width - insets[2] + 0.5);
      assert.deepEqual(errors, [], errors.join('\n'));
    } finally {
      await context.close();
    }
  });
});
