// The first match after a fresh load of the page, timed in headless Chromium: every step's
// simulation time (the page's ?stats), so the cuts' steps while the code is still cold are
// among them. Then the same on a CPU throttled four times (a slow phone). Prints one line a
// run and exits 0; it checks no target (that is the reader's call), it only measures.
//
//   node first_match_bench.mjs [--level N] [--seed N] [--steps N] [--throttle R]
//
// defaults: level 15, seed 1, 600 steps (20 s of play), throttle 4; the autopilot rides. Each run is a fresh
// browser context, so the module is compiled anew and nothing is cached between them.
// POGOSAW_PAGE_DIR and POGOSAW_CHROMIUM as for browser_test.mjs.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from './server.mjs';
import { chromiumPath, launchChromium } from './chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  if (i < 0) return fallback;
  const v = Number(process.argv[i + 1]);
  if (!Number.isInteger(v) || v < 1) {
    console.error(`first_match_bench: --${name} takes a whole number from 1, got '${process.argv[i + 1]}'`);
    process.exit(2);
  }
  return v;
}

const level = option('level', 15), seed = option('seed', 1), steps = option('steps', 600);
const throttle = option('throttle', 4);
const pageDir = process.env.POGOSAW_PAGE_DIR
  ? path.resolve(process.env.POGOSAW_PAGE_DIR)
  : path.join(root, 'build/web/src/hosts/web');
for (const [what, where] of [['page', path.join(pageDir, 'pogosaw.html')], ['browser', chromiumPath],
  ['npm packages (npm ci here)', path.join(here, 'node_modules/playwright-core')]]) {
  if (!existsSync(where)) {
    console.error(`first_match_bench: no ${what} at ${where}`);
    process.exit(1);
  }
}

const server = await serve(pageDir);
const browser = await launchChromium();

async function run(rate) {
  const context = await browser.newContext({ viewport: { width: 412, height: 915 }, isMobile: true, hasTouch: true });
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    if (rate > 1) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    }
    // The autopilot rides, so that the match lasts and the rider's loops cut too.
    await page.goto(`${server.url}/pogosaw.html?stats&autopilot&level=${level}&seed=${seed}`);
    // The hook comes before the game, which is there once `ready` resolves.
    await page.waitForFunction(() => typeof window.pogosaw === 'object' && window.pogosaw !== null, null,
                               { timeout: 300_000, polling: 500 });
    await page.evaluate(() => window.pogosaw.ready);
    await page.touchscreen.tap(206, 600);  // the tap that starts the match
    // The live match runs at its own pace; the steps are counted as they come. A match that
    // has ended (game time stands still) adds none: 20 s without a step ends the run.
    let stats, last = -1, still = Date.now();
    for (;;) {
      stats = await page.evaluate(() => window.pogosaw.stats());
      const n = stats.frames ?? 0;
      if (n >= steps) break;
      if (n !== last) [last, still] = [n, Date.now()];
      else if (Date.now() - still > 20_000) break;
      await page.waitForTimeout(500);
    }
    if (errors.length) console.log(`  page errors: ${errors.join('; ')}`);
    return stats;
  } finally {
    await context.close();
  }
}

try {
  for (const rate of [1, throttle]) {
    const s = await run(rate);
    console.log(`first match, level ${level} seed ${seed}, CPU ${rate === 1 ? 'unthrottled' : `throttled ${rate}x`}: ` +
                `set-up ${s.setupMs?.toFixed(1)} ms, then ${s.frames} steps, median ${s.medianMs?.toFixed(3)} ms, p99 ${s.p99Ms?.toFixed(3)} ms, ` +
                `worst ${s.maxMs?.toFixed(3)} ms; splits ${s.splits?.worker ? 'in the worker' : 'without a worker'}: ` +
                `${s.splits?.fromWorker ?? 0} of ${s.splits?.sent ?? 0} answers in time, ${s.splits?.here ?? 0} worked out on the page's thread; slowest steps ` +
                (s.slowest ?? []).map((x) => `${x.frame} (${x.ms.toFixed(1)} ms)`).join(', '));
  }
} finally {
  await browser.close();
  await server.close();
}
