// The page around the game: the canvas fills the screen in either orientation, the safe-area
// insets (notch, home bar) go to the game's HUD, it shows the download, checks for WebGL 2
// before anything large is fetched, offers fullscreen (and asks for it with the tap that
// starts play on a touch screen), and exposes a small hook for tests on window.pogosaw:
//
//   pogosaw.ready        a Promise, resolved once the first frame is drawn
//   pogosaw.frames()     frames drawn so far
//   pogosaw.state()      the live game's state as JSON text, exactly as
//                        `pogosaw-headless --state FILE` writes it
//   pogosaw.player()     the player's position, {x, y, z} (null without a player)
//   pogosaw.level()      the stored level
//   pogosaw.screen()     the screen as the player sees it: {waiting (the start screen is up),
//                        css and drawable [w, h], insets [l, t, r, b], frame, gameTime,
//                        timeScale, panels (names of the open ones), joystickShown, and
//                        buttons and texts: {name: [x, y, w, h]} in CSS px for the HUD's
//                        buttons and texts laid out now}
//   pogosaw.stats()      simulation milliseconds per step: {frames, medianMs, p99Ms, maxMs,
//                        framesDrawn, slowest: [{frame, ms}] the five slowest, setupMs the
//                        match's first step (the level's set-up under the start screen, not
//                        among the others)}; steps are timed only with ?stats in the URL; and
//                        where the match's floor splits ran: splits {worker (one was
//                        started), sent, fromWorker, here (late, worked out on this thread)}
//   pogosaw.audio()      the sound: {mode, state, sampleRate, playedFrames, starvedFrames}
//                        (frames the worklet played, and those the speaker asked for that
//                        were not mixed yet), or null before a tap
//   pogosaw.saved()      what the win or fail panel's "Save" last downloaded: {frames, state}
//                        (the frames the script holds and the state they reached), or null
//   pogosaw.replayEnd()  the state the last replay ended in (as pogosaw.state() gives it), or
//                        null; "Skip" runs the replay's frames over the next display frames
//                        (screen().replay.skipping), so this is where its end is read
//   pogosaw.replay(text, source)
//                        plays a recorded script as a dropped file does; '' when it plays,
//                        else the message the page shows
//   pogosaw.runScript({level, seed, frames, script})
//                        plays a fresh match as `pogosaw-headless --level L --seed S
//                        --frames F --script FILE --data-dir EMPTY` does (defaults 1, 1, 900
//                        and no script; `script` is the script's text) and returns its final
//                        state as JSON text; the live game starts anew afterwards. Throws on
//                        bad arguments, on scripts over 16 MiB of UTF-8, and on `state`
//                        commands: the page writes no files for them.
//
// Everything but runScript and replay only reads. URL options: ?level=N, ?seed=N, ?stats,
// ?autopilot (the autopilot rides the player; o hands it back), ?log (the whole debug log on
// the console), ?replay=URL (plays a script from this site); a bad one is ignored, with a
// console warning naming it.
//
// Once the first frame is drawn, a service worker (pogosaw-sw.js) keeps the page's files for
// offline play.
(function () {
  'use strict';

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const statusText = loading.querySelector('.status');
  const message = document.getElementById('message');
  const fullscreen = document.getElementById('fullscreen');

  // The stage covers the viewport by CSS; the game reads the canvas's size every frame, so
  // rotation needs nothing here but the safe-area insets, which the probe's padding holds.
  const safeProbe = document.getElementById('safe-area');
  function readSafeArea() {
    const cs = getComputedStyle(safeProbe);
    const px = (v) => { const n = parseFloat(v); return Number.isFinite(n) && n > 0 ? n : 0; };
    Module.pogosawSafeArea = [px(cs.paddingLeft), px(cs.paddingTop), px(cs.paddingRight), px(cs.paddingBottom)];
  }
  window.addEventListener('resize', readSafeArea);
  window.addEventListener('orientationchange', readSafeArea);

  // Nothing on the page may scroll or zoom under a finger.
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, {passive: false});
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // Replays: the control over a replay (skip to its end, then back), a short notice for what
  // went wrong, a script dropped on the page, and ?replay=URL (this site's URLs only).
  const REPLAY_BYTES = 8 * 1024 * 1024;  // an hour of play is well under this
  const replayControl = document.getElementById('replay-control');
  const notice = document.getElementById('notice');
  let noticeTimer = 0;
  function showNotice(text) {
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { notice.hidden = true; }, 8000);
  }
  function showReplayControl(mode) {
    replayControl.hidden = mode === 0;
    replayControl.textContent = mode === 2 ? 'Back' : 'Skip';
  }
  replayControl.addEventListener('click', function () { call('pogosaw_replay_control', null); });
  // "Watch" and "Save" sit in the lower part of the game's win or fail panel (440 x 420 of
  // its reference pixels, its own button above them), placed as the game lays the panel out.
  const replayButtons = document.getElementById('replay-buttons');
  function placeReplayButtons(x, y, w, h) {
    replayButtons.hidden = !(w > 0 && h > 0);
    if (replayButtons.hidden) return;
    const k = w / 440;
    replayButtons.style.left = (x + 70 * k) + 'px';
    replayButtons.style.top = (y + 342 * k) + 'px';
    replayButtons.style.width = (300 * k) + 'px';
    replayButtons.style.height = (62 * k) + 'px';
    replayButtons.style.fontSize = (27 * k) + 'px';
  }
  document.getElementById('watch').addEventListener('click', function () { call('pogosaw_watch', null); });
  document.getElementById('save').addEventListener('click', function () { call('pogosaw_save', null); });
  function playReplay(text, source) {
    let why;
    try {
      why = withHeapText(String(text), function (at) {
        return call('pogosaw_replay', 'string', ['number', 'string'], [at, String(source)]);
      });
    } catch (e) {
      why = source + ': ' + e.message;
    }
    if (why) {
      console.warn('pogosaw: ' + why);
      showNotice(why);
    }
    return why;
  }
  function readReplayFile(file) {
    if (file.size > REPLAY_BYTES) {
      showNotice(file.name + ' is too large for a replay (' + Math.round(file.size / 1048576) + ' MB; at most 8 MB).');
      return;
    }
    file.text().then(function (text) { playReplay(text, file.name); },
                     function () { showNotice(file.name + ' could not be read.'); });
  }
  function fetchReplay(where) {
    let url;
    try { url = new URL(where, window.location.href); } catch (e) { url = null; }
    if (!url || url.origin !== window.location.origin) {
      showNotice('Replays load from this site only; ' + where + ' is elsewhere.');
      return;
    }
    const name = decodeURIComponent(url.pathname.split('/').pop() || url.pathname);
    fetch(url.href, {credentials: 'same-origin', redirect: 'error'}).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      if (Number(response.headers.get('Content-Length')) > REPLAY_BYTES) throw new Error('larger than 8 MB');
      return response.arrayBuffer();
    }).then(function (bytes) {
      if (bytes.byteLength > REPLAY_BYTES) throw new Error('larger than 8 MB');
      playReplay(new TextDecoder().decode(bytes), name);
    }).catch(function (e) {
      showNotice('The replay ' + name + ' could not be loaded (' + e.message + ').');
    });
  }
  function setUpReplays(query, started) {
    document.addEventListener('dragover', function (e) { e.preventDefault(); });
    document.addEventListener('drop', function (e) {
      e.preventDefault();
      const file = e.dataTransfer && e.dataTransfer.files[0];
      if (!file) return;
      started.then(function () { readReplayFile(file); });
    });
    const where = query.get('replay');
    if (where) started.then(function () { fetchReplay(where); });
  }

  function fail(text) {
    loading.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  // Fullscreen where the browser offers it (not on iPhones, for one).
  const root = document.documentElement;
  const request = root.requestFullscreen || root.webkitRequestFullscreen;
  const enabled = document.fullscreenEnabled || document.webkitFullscreenEnabled;
  const touchScreen = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  // The tap that starts play asks for fullscreen on a phone; the browser lets it only from
  // the end of a tap (a touchstart does not count), so the request waits for that.
  let fullscreenOnRelease = false;
  function fullscreenAfterTap() {
    if (!fullscreenOnRelease) return;
    fullscreenOnRelease = false;
    if (document.fullscreenElement || document.webkitFullscreenElement) return;
    try {
      const p = request.call(root);
      if (p && p.catch) p.catch(function () {});
    } catch (e) { /* refused: the page plays on in the browser's frame */ }
  }
  if (request && enabled) {
    document.addEventListener('touchend', fullscreenAfterTap, true);
    document.addEventListener('mouseup', fullscreenAfterTap, true);
    fullscreen.hidden = false;
    fullscreen.addEventListener('click', function () {
      const current = document.fullscreenElement || document.webkitFullscreenElement;
      if (current) {
        (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      } else {
        const p = request.call(root);
        if (p && p.catch) p.catch(function () {});
      }
    });
  }

  // URL options the game understands, handed over as its command line; nothing else passes.
  const args = [];
  const query = new URLSearchParams(window.location.search);
  for (const name of ['level', 'seed']) {
    const v = query.get(name);
    if (v !== null) {
      if (/^[0-9]{1,15}$/.test(v)) args.push('--' + name + '=' + v);
      else console.warn('pogosaw: ignoring ?' + name + '=' + v + ' (a whole number is expected)');
    }
  }
  if (query.has('stats')) args.push('--stats');
  if (query.has('autopilot')) args.push('--autopilot');
  if (query.has('log')) args.push('--log-all');

  // Download progress: the wasm fetched here, the packaged fonts through the loader's status.
  const progress = {wasm: [0, 0], data: [0, 0]};
  function showProgress() {
    const done = progress.wasm[0] + progress.data[0], total = progress.wasm[1] + progress.data[1];
    const pct = total > 0 ? Math.min(100, Math.round(100 * done / total)) : 0;
    fill.style.width = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
    statusText.textContent = total > 0 ? 'Loading… ' + pct + '%' : 'Loading…';
  }

  // Reads a response's body, showing its progress in `slot`; with `keep` false only counts
  // it (the copy that watches a streamed compile). A compressed response's Content-Length
  // counts the compressed bytes: the server names the size the stream gives in
  // X-Decoded-Length.
  function readWithProgress(response, slot, keep) {
    const encoded = (response.headers.get('Content-Encoding') || 'identity') !== 'identity';
    const total = Number(response.headers.get('X-Decoded-Length') ||
                         (encoded ? 0 : response.headers.get('Content-Length'))) || 0;
    if (!response.body || !total) {
      if (keep) return response.arrayBuffer();
      if (response.body) response.body.cancel().catch(function () {});
      return Promise.resolve(null);
    }
    slot[1] = total;
    const reader = response.body.getReader();
    const parts = [];
    let received = 0;
    function pump() {
      return reader.read().then(function (r) {
        if (r.done) {
          if (!keep) return null;
          const all = new Uint8Array(received);
          let at = 0;
          for (const p of parts) { all.set(p, at); at += p.length; }
          return all.buffer;
        }
        if (keep) parts.push(r.value);
        received += r.value.length;
        slot[0] = Math.min(received, total);
        showProgress();
        return pump();
      });
    }
    return pump();
  }

  // After the first frame, so that it does not slow the first load down.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;  // not a secure context (plain http to another machine)
    navigator.serviceWorker.register('pogosaw-sw.js').catch(function (e) {
      console.warn('pogosaw: the page cannot be kept for offline play:', e.message || e);
    });
  }

  let firstFrame;
  const ready = new Promise(function (resolve) { firstFrame = resolve; });

  const Module = {
    arguments: args,
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        progress.data = [Number(m[1]), Number(m[2])];
        showProgress();
      }
    },
    instantiateWasm: function (imports, receive) {
      // Compiled while it streams in, from the response itself, so that the browser can keep
      // the compiled code for the next visit; a copy of the stream shows the progress.
      fetch('pogosaw.wasm', {credentials: 'same-origin'})
        .then(function (response) {
          if (!response.ok) throw new Error('pogosaw.wasm: HTTP ' + response.status);
          if (!WebAssembly.instantiateStreaming) {
            return readWithProgress(response, progress.wasm, true).then(function (bytes) {
              return WebAssembly.instantiate(bytes, imports);
            });
          }
          readWithProgress(response.clone(), progress.wasm, false).catch(function () {});
          return WebAssembly.instantiateStreaming(response, imports);
        })
        .then(function (result) { receive(result.instance, result.module); })
        .catch(function (e) {
          console.warn('pogosaw: the game could not load:', e);
          fail('The game could not load (' + e.message + '). Reload the page to try again.');
        });
      return {};
    },
    onAbort: function (what) {
      fail('The game stopped with an error. Reload the page to start again.');
    },
    pogosawFirstFrame: function () {
      loading.hidden = true;
      firstFrame();
      keepForOffline();
    },
    pogosawFailed: function (text) { fail(text); },
    pogosawStarted: function () { fullscreenOnRelease = !!(request && enabled && touchScreen); },
    pogosawReplayControl: function (mode) { showReplayControl(mode); },
    pogosawReplayButtons: function (x, y, w, h) { placeReplayButtons(x, y, w, h); },
  };
  window.Module = Module;
  readSafeArea();

  let running = false;  // the runtime is up and the game's functions can be called
  Module.onRuntimeInitialized = function () { running = true; };
  function started() {
    if (!running) throw new Error('pogosaw: the game has not started yet (await pogosaw.ready)');
  }
  function call(name, ret, types, values) {
    started();
    return Module.ccall(name, ret, types || [], values || []);
  }
  const SCRIPT_LIMIT = 16 * 1024 * 1024;
  // A script's text goes to `use` as a pointer to a copy on the heap: ccall would put a
  // string on the stack, which a long script overruns.
  function withHeapText(text, use) {
    if (!running) throw new Error('pogosaw: the game has not started yet (await pogosaw.ready)');
    const bytes = Module.lengthBytesUTF8(text) + 1;
    const at = Module._malloc(bytes);
    if (!at) throw new Error('too large to read here');
    try {
      Module.stringToUTF8(text, at, bytes);
      return use(at);
    } finally {
      Module._free(at);
    }
  }
  function whole(v, name, lo, hi) {
    if (!Number.isInteger(v) || v < lo || v > hi) throw new RangeError('runScript: ' + name + ' must be a whole number from ' + lo + ' to ' + hi);
    return v;
  }

  window.pogosaw = {
    ready: ready,
    frames: function () { return running ? call('pogosaw_frames', 'number') : 0; },
    state: function () { return call('pogosaw_state', 'string'); },
    player: function () { return JSON.parse(call('pogosaw_player', 'string')); },
    level: function () { return call('pogosaw_level', 'number'); },
    screen: function () { return JSON.parse(call('pogosaw_screen', 'string')); },
    stats: function () { return JSON.parse(call('pogosaw_stats', 'string')); },
    audio: function () { return globalThis.pogosawAudio ? globalThis.pogosawAudio.report() : null; },
    saved: function () { return JSON.parse(call('pogosaw_saved', 'string')); },
    replayEnd: function () { return JSON.parse(call('pogosaw_replay_end', 'string')); },
    replay: function (text, source) { return playReplay(text, source || 'replay'); },
    runScript: function (options) {
      const o = options || {};
      const level = whole(o.level === undefined ? 1 : o.level, 'level', 1, 100000);
      const seed = whole(o.seed === undefined ? 1 : o.seed, 'seed', 0, Number.MAX_SAFE_INTEGER);
      const frames = whole(o.frames === undefined ? 900 : o.frames, 'frames', 0, 1000000);
      const script = o.script === undefined ? '' : o.script;
      if (typeof script !== 'string') throw new TypeError('runScript: script must be the script\'s text');
      started();
      const bytes = Module.lengthBytesUTF8(script) + 1;
      if (bytes > SCRIPT_LIMIT) {
        throw new RangeError('runScript: the script is ' + bytes + ' bytes of UTF-8; at most ' + SCRIPT_LIMIT +
                             ' (16 MiB) are taken');
      }
      const out = withHeapText(script, function (at) {
        return call('pogosaw_run_script', 'string', ['number', 'number', 'number', 'number'], [level, seed, frames, at]);
      });
      if (out.startsWith('{"error":')) throw new Error(JSON.parse(out).error);
      return out;
    },
  };

  setUpReplays(query, ready);

  // Checked before the download: without WebGL 2, or without WebAssembly's own exceptions
  // (the game is built with them), there is nothing to play. The bytes are the smallest
  // module that declares an exception tag.
  const probe = document.createElement('canvas');
  const wasmExceptions = !!window.WebAssembly &&
      WebAssembly.validate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 13, 3, 1, 0, 0]));
  if (!wasmExceptions || !probe.getContext('webgl2')) {
    fail('This browser cannot show the game: it needs WebGL 2 and WebAssembly with exceptions. ' +
         'A current Chrome, Firefox, Safari or Edge has both; hardware acceleration may be switched off in its settings.');
    return;
  }
  // The sound's worklet is fetched with the page, so that it is this version's even if a
  // newer one takes over the files before the first tap.
  Module.pogosawAudioModule = fetch('pogosaw-audio.js', {credentials: 'same-origin'})
    .then(function (r) { return r.ok ? r.blob() : Promise.reject(new Error('HTTP ' + r.status)); })
    .then(function (blob) { return URL.createObjectURL(blob); })
    .catch(function () { return 'pogosaw-audio.js'; });

  showProgress();
  const template = document.getElementById('game-script');
  const original = template.content.querySelector('script');
  const script = document.createElement('script');
  script.src = original ? original.getAttribute('src') : 'pogosaw.js';
  script.async = true;
  script.onerror = function () { fail('The game could not load. Reload the page to try again.'); };
  document.body.appendChild(script);
})();
