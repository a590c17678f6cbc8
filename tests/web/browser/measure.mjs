// Measures the page as a phone gets it, for one or more page folders side by side in one run
// (say, an older build and this one): bytes to download per encoding, load to the first frame
// on a first and a second visit, and over a stretch of play at 390 x 844 (3 device pixels to
// a CSS pixel, touch) the animation-frame interval and the main thread's milliseconds per
// frame, timed inside the page around each animation-frame callback; the play is split into
// rounds of ten seconds taken in turn by each folder. A CPU profile of the
// page's thread and a trace of the browser's threads say where the time goes.
//
//   node measure.mjs [--play SECONDS] [--json FILE] NAME=FOLDER[:plain] ...
//
// A folder is served by scripts/page-server, or with :plain by Python's http.server as it is
// (what serving a build folder used to be). Prints a table; --json writes every figure.
import { spawn } from 'node:child_process';
import { readdirSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// A phone's network at its better moments: 10 Mbit/s down, 40 ms round trips.
const NETWORK = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8 };

const args = process.argv.slice(2);
let playSeconds = 60, jsonOut = null;
const sides = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--play') playSeconds = Number(args[++i]);
  else if (args[i] === '--json') jsonOut = args[++i];
  else {
    const m = /^([^=]+)=(.+?)(:plain)?$/.exec(args[i]);
    if (!m) throw new Error(`expected NAME=FOLDER[:plain], got ${args[i]}`);
    sides.push({ name: m[1], folder: path.resolve(m[2]), plain: !!m[3] });
  }
}
if (!sides.length) throw new Error('name at least one page folder: NAME=FOLDER[:plain]');

function startServer({ folder, plain }) {
  const argv = plain
    ? ['-c', 'import http.server as h, sys\nh.SimpleHTTPRequestHandler.extensions_map[".wasm"] = "application/wasm"\n' +
             'h.test(HandlerClass=h.SimpleHTTPRequestHandler, port=0, bind="127.0.0.1")']
    : [path.join(root, 'scripts/page-server'), '--port', '0', '--quiet', folder];
  const child = spawn('python3', argv, { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let out = '';
    const look = (d) => {
      out += d;
      const m = /(?:port (\d+)|127\.0\.0\.1:(\d+))/.exec(out);
      if (m) resolve({ url: `http://127.0.0.1:${m[1] || m[2]}`, close: () => child.kill() });
    };
    child.stdout.on('data', look);
    child.stderr.on('data', (d) => { if (plain) look(d); });
    child.once('exit', (code) => reject(new Error(`server stopped (${code}): ${out}`)));
  });
}

function wireBytes(base, file, accept) {
  const { hostname, port } = new URL(base);
  return new Promise((resolve, reject) => {
    const req = http.get({ hostname, port, path: '/' + file, headers: accept ? { 'Accept-Encoding': accept } : {} }, (res) => {
      let n = 0;
      res.on('data', (d) => { n += d.length; });
      res.on('end', () => resolve({ bytes: n, encoding: res.headers['content-encoding'] || 'identity' }));
    });
    req.on('error', reject);
  });
}

const pct = (sorted, p) => sorted.length ? sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(p / 100 * sorted.length) - 1))] : NaN;
const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return { n: s.length, median: pct(s, 50), p95: pct(s, 95), mean: s.reduce((a, b) => a + b, 0) / (s.length || 1) };
};

// Page-side before anything loads: times every animation-frame callback, counts WebGL's
// waiting calls, and notes when the first game frame resolves the hook's promise.
function instrument() {
  const frames = [];
  window.__measure = { frames, waits: 0 };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const t0 = performance.now();
    try { cb(t); } finally { frames.push([t, performance.now() - t0]); }
  });
  for (const name of ['getError', 'readPixels', 'getParameter', 'checkFramebufferStatus', 'finish']) {
    const proto = WebGL2RenderingContext.prototype, original = proto[name];
    proto[name] = function (...a) { ++window.__measure.waits; return original.apply(this, a); };
  }
}

async function visit(context, url, cdpNetwork) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  if (cdpNetwork) await cdp.send('Network.emulateNetworkConditions', cdpNetwork);
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.goto(url);
  await page.waitForFunction(() => window.pogosaw && window.pogosaw.ready, null, { timeout: 120_000 });
  const firstFrameMs = await page.evaluate(() => window.pogosaw.ready.then(() => performance.now()));
  await page.waitForTimeout(500);
  return { page, cdp, firstFrameMs, bytes };
}

async function loads(side) {
  const out = {};
  for (const [label, network] of [['local', null], ['10 Mbit/s, 40 ms', NETWORK]]) {
    const context = await browser.newContext(PHONE);
    const first = await visit(context, `${side.url}/pogosaw.html`, network);
    // Let a service worker, if any, finish keeping the files.
    await first.page.evaluate(() => navigator.serviceWorker ? Promise.race([navigator.serviceWorker.ready,
      new Promise((r) => setTimeout(r, 15000))]).then(() => new Promise((r) => setTimeout(r, 3000))) : null);
    await first.page.close();
    const second = await visit(context, `${side.url}/pogosaw.html`, network);
    await second.page.close();
    await context.close();
    out[label] = { first: { ms: first.firstFrameMs, bytes: first.bytes }, second: { ms: second.firstFrameMs, bytes: second.bytes } };
  }
  return out;
}

// One stretch of play: a fresh page, a tap, then a finger steering in slow circles, held
// down and lifted now and then (once the match has ended the arena is drawn on under its panel).
async function playRound(side, seconds, profileIt) {
  const context = await browser.newContext(PHONE);
  await context.addInitScript(instrument);
  const page = await context.newPage();
  await page.goto(`${side.url}/pogosaw.html?seed=2&stats`);
  await page.waitForFunction(() => window.pogosaw && window.pogosaw.frames() > 3, null, { timeout: 120_000 });
  const cdp = await context.newCDPSession(page);
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
  await touch('touchStart', 195, 650);
  await touch('touchEnd', 195, 650);
  await page.waitForTimeout(1000);  // the sound starts, the first frames settle
  await page.evaluate(() => { window.__measure.frames.length = 0; window.__measure.waits = 0; });
  const audioBefore = await page.evaluate(() => (window.pogosaw.audio ? window.pogosaw.audio() : null));
  const framesBefore = await page.evaluate(() => window.pogosaw.frames());
  if (profileIt) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 1000 });
    await cdp.send('Profiler.start');
  }
  const start = Date.now();
  let ended = false;
  while (Date.now() - start < seconds * 1000) {
    await touch('touchStart', 195, 650);
    for (let k = 0; k < 40 && Date.now() - start < seconds * 1000; ++k) {
      const a = k / 6;
      await touch('touchMove', 195 + 50 * Math.cos(a), 650 + 50 * Math.sin(a));
      await page.waitForTimeout(100);
    }
    await touch('touchEnd', 195, 650);
    await page.waitForTimeout(300);
    // Only the runner's own frames are played: a fresh match (runScript) builds a new renderer,
    // whose shader checks wait for the GPU, which is no part of a player's frames.
    if (!ended) ended = await page.evaluate(() => JSON.parse(window.pogosaw.state()).match?.finished === true);
  }
  const profile = profileIt ? (await cdp.send('Profiler.stop')).profile : null;
  const m = await page.evaluate(() => ({ frames: window.__measure.frames, waits: window.__measure.waits, sim: window.pogosaw.stats(),
                                         audio: window.pogosaw.audio ? window.pogosaw.audio() : null }));
  const drawn = (await page.evaluate(() => window.pogosaw.frames())) - framesBefore;
  await context.close();
  const intervals = [];
  for (let i = 1; i < m.frames.length; ++i) intervals.push(m.frames[i][0] - m.frames[i - 1][0]);
  const starved = m.audio && audioBefore ? m.audio.starvedFrames - audioBefore.starvedFrames : null;
  const played = m.audio && audioBefore ? m.audio.playedFrames - audioBefore.playedFrames : null;
  return { intervals, work: m.frames.map((f) => f[1]), waits: m.waits, calls: m.frames.length, drawn, sim: m.sim,
           audio: m.audio && { mode: m.audio.mode, starved, played }, ended, profile };
}

// Rounds of each side in turn, so that a busier minute on the machine does not favour one.
async function playAll(rounds, seconds) {
  const all = Object.fromEntries(sides.map((s) => [s.name, []]));
  for (let r = 0; r < rounds; ++r) for (const side of sides) all[side.name].push(await playRound(side, seconds, r === 1));
  const out = {};
  for (const side of sides) {
    const rs = all[side.name];
    const flat = (k) => rs.flatMap((x) => x[k]);
    const sum = (k) => rs.reduce((a, x) => a + (x[k] || 0), 0);
    const audio = rs[0].audio && { mode: rs[0].audio.mode, starvedFrames: rs.reduce((a, x) => a + x.audio.starved, 0),
                                   playedFrames: rs.reduce((a, x) => a + x.audio.played, 0),
                                   starvedByRound: rs.map((x) => x.audio.starved) };
    out[side.name] = {
      rafInterval: stats(flat('intervals')), mainThreadPerFrame: stats(flat('work')),
      waitingCallsPerFrame: sum('waits') / Math.max(1, sum('calls')), framesDrawn: sum('drawn'),
      simulation: rs[rs.length - 1].sim, audio, ended: rs.filter((x) => x.ended).length,
      framesByRound: rs.map((x) => x.drawn),
      topFunctions: rs[1]?.profile ? topSelf(rs[1].profile) : [],
    };
  }
  return out;
}

function topSelf(profile) {
  const self = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const dt = profile.timeDeltas;
  let total = 0;
  profile.samples.forEach((id, i) => {
    const n = byId.get(id);
    const name = n.callFrame.functionName || `(${n.callFrame.url ? path.basename(n.callFrame.url) : 'anonymous'})`;
    const t = (dt[i + 1] ?? 0) / 1000;
    total += t;
    self.set(name, (self.get(name) || 0) + t);
  });
  return [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 10)
    .map(([name, ms]) => ({ name, share: ms / total }));
}

// The browser's threads over a stretch of play: how many milliseconds a second each is busy.
async function threads(side) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(`${side.url}/pogosaw.html?seed=2`);
  await page.waitForFunction(() => window.pogosaw && window.pogosaw.frames() > 3, null, { timeout: 120_000 });
  await page.touchscreen.tap(195, 650);
  await page.waitForTimeout(2000);
  const seconds = 8;
  await browser.startTracing(page, { categories: ['toplevel', 'disabled-by-default-devtools.timeline', 'gpu'] });
  await page.waitForTimeout(seconds * 1000);
  const trace = JSON.parse((await browser.stopTracing()).toString());
  await context.close();
  const names = new Map();
  for (const e of trace.traceEvents) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  // Tasks nest (a task's own RunTask inside the thread's): only the outermost count.
  const tasks = trace.traceEvents.filter((e) => e.ph === 'X' && e.dur && /RunTask$/.test(e.name))
    .sort((a, b) => a.ts - b.ts);
  const busy = new Map(), end = new Map();
  for (const e of tasks) {
    const key = names.get(`${e.pid}:${e.tid}`) || `${e.pid}:${e.tid}`;
    const thread = `${e.pid}:${e.tid}`;
    if (e.ts < (end.get(thread) ?? -Infinity)) continue;
    end.set(thread, e.ts + e.dur);
    busy.set(key, (busy.get(key) || 0) + e.dur / 1000);
  }
  const merged = new Map();
  for (const [k, ms] of busy) {
    const name = k.replace(/\d+$/, '');
    merged.set(name, (merged.get(name) || 0) + ms / seconds);
  }
  return Object.fromEntries([...merged.entries()].sort((a, b) => b[1] - a[1]).slice(0, 8));
}

const browser = await launchChromium();
const results = { when: new Date().toISOString(), load: os.loadavg(), cores: os.cpus().length, playSeconds, sides: {} };
try {
  for (const side of sides) Object.assign(side, await startServer(side));
  for (const side of sides) {
    const files = readdirSync(side.folder).filter((f) => /\.(html|js|css|wasm|data)$/.test(f) && statSync(path.join(side.folder, f)).isFile()
                                                 && f !== 'pogosaw-sw.js');
    const download = {};
    for (const accept of ['identity', 'gzip', 'br']) {
      let total = 0;
      for (const f of files) total += (await wireBytes(side.url, f, accept)).bytes;
      download[accept] = total;
    }
    results.sides[side.name] = { files, download };
  }
  // Interleaved, so that a busier minute on the machine does not favour one side.
  for (const side of sides) results.sides[side.name].load = await loads(side);
  const rounds = Math.max(2, Math.round(playSeconds / 10));
  const played = await playAll(rounds, playSeconds / rounds);
  for (const side of sides) results.sides[side.name].play = played[side.name];
  for (const side of sides) results.sides[side.name].threads = await threads(side);
} finally {
  await browser.close();
  for (const side of sides) side.close?.();
}
if (jsonOut) writeFileSync(jsonOut, JSON.stringify(results, null, 2));

const f1 = (x) => (Number.isFinite(x) ? x.toFixed(1) : '-');
const kb = (b) => `${(b / 1024).toFixed(0)} kB`;
const rows = [['', ...sides.map((s) => s.name)]];
const row = (label, fn) => rows.push([label, ...sides.map((s) => fn(results.sides[s.name]))]);
for (const e of ['identity', 'gzip', 'br']) row(`download, Accept-Encoding ${e}`, (r) => kb(r.download[e]));
for (const net of ['local', '10 Mbit/s, 40 ms']) {
  row(`first frame, first visit (${net})`, (r) => `${f1(r.load[net].first.ms)} ms, ${kb(r.load[net].first.bytes)}`);
  row(`first frame, second visit (${net})`, (r) => `${f1(r.load[net].second.ms)} ms, ${kb(r.load[net].second.bytes)}`);
}
row('frame interval median / p95', (r) => `${f1(r.play.rafInterval.median)} / ${f1(r.play.rafInterval.p95)} ms`);
row('main thread per frame median / p95', (r) => `${f1(r.play.mainThreadPerFrame.median)} / ${f1(r.play.mainThreadPerFrame.p95)} ms`);
row('frames drawn', (r) => `${r.play.framesDrawn} in ${playSeconds} s`);
row('simulation per step median / p99', (r) => `${f1(r.play.simulation?.medianMs)} / ${f1(r.play.simulation?.p99Ms)} ms`);
row('GPU-waiting WebGL calls per frame', (r) => f1(r.play.waitingCallsPerFrame));
row('sound', (r) => (r.play.audio ? `${r.play.audio.mode}, ${r.play.audio.starvedFrames} of ${r.play.audio.playedFrames} frames short` : 'script processor'));
row('rounds whose match ended', (r) => `${r.play.ended} of ${r.play.framesByRound.length}`);
const width = rows[0].map((_, c) => Math.max(...rows.map((r) => String(r[c]).length)));
for (const r of rows) console.log(r.map((v, c) => String(v).padEnd(width[c])).join('  '));
for (const s of sides) {
  const r = results.sides[s.name];
  console.log(`\n${s.name}: page thread, top self time: ` +
              r.play.topFunctions.map((t) => `${t.name} ${(100 * t.share).toFixed(1)} %`).join(', '));
  console.log(`${s.name}: busy ms per second by thread: ` +
              Object.entries(r.threads).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', '));
}
console.log(`\nload average ${results.load.map((x) => x.toFixed(1)).join(' ')} on ${results.cores} cores`);
