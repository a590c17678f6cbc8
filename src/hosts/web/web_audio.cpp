#include "hosts/web/web_audio.hpp"

#include "platform/audio/audio_mixer.hpp"

#include <emscripten.h>

#include <algorithm>

namespace {
WebAudio* g_audio = nullptr;  // the one the page's sound pulls
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pogosaw_audio_fill(float* out, int frames) {
  if (g_audio)
    g_audio->Fill(out, frames);
  else
    std::fill(out, out + 2 * frames, 0.0f);
}

// The context asks for the mixer's rate; one that runs another gets the mixer's output
// stretched by linear interpolation. Where the browser has an audio worklet, the worklet
// (pogosaw-audio.js) plays what the page's thread mixes ahead, every frame and on a timer
// between frames (a frame may wait long for the GPU while the thread itself is free):
// through a ring in shared memory when the page is cross-origin isolated, else in posted
// blocks. Elsewhere a script processor pulls the mixer between frames. Buffers in wasm memory are read through a fresh
// view each time, since memory growth replaces the old one.
EM_JS(void, WebAudioStart, (int rate), {
  const page = globalThis.pogosawAudio || (globalThis.pogosawAudio = {mode: 'none', starved: 0, ptr: 0, cap: 0});
  if (!page.ctx) {
    const Ctx = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Ctx) return;
    try {
      page.ctx = new Ctx({sampleRate: rate, latencyHint: 'interactive'});
    } catch (e) {
      page.ctx = new Ctx();
    }
    const ctx = page.ctx;
    page.heap = function(frames) {
      if (frames > page.cap) {
        if (page.ptr) _free(page.ptr);
        page.cap = frames;
        page.ptr = _malloc(frames * 8);
      }
      _pogosaw_audio_fill(page.ptr, frames);
      return HEAPF32.subarray(page.ptr >> 2, (page.ptr >> 2) + 2 * frames);
    };
    page.report = function() {
      return {mode: page.mode, state: page.ctx.state, sampleRate: page.ctx.sampleRate,
              playedFrames: page.header ? Atomics.load(page.header, 1) : (page.read || 0),
              starvedFrames: page.header ? Atomics.load(page.header, 2) : page.starved};
    };
    const scriptProcessor = function() {
      const node = ctx.createScriptProcessor(2048, 0, 2);
      const ratio = rate / ctx.sampleRate;
      // Between source samples a and b, f of the way; each output sample steps f by ratio.
      let a0 = 0, a1 = 0, b0 = 0, b1 = 0, f = 0;
      node.onaudioprocess = function(ev) {
        const left = ev.outputBuffer.getChannelData(0), right = ev.outputBuffer.getChannelData(1);
        const n = left.length;
        let pull = n;
        if (ratio !== 1) {
          pull = 0;
          for (let i = 0, g = f; i < n; ++i) for (g += ratio; g >= 1; g -= 1) ++pull;
        }
        const mixed = page.heap(pull);
        if (ratio === 1) {
          for (let i = 0; i < n; ++i) { left[i] = mixed[2 * i]; right[i] = mixed[2 * i + 1]; }
          return;
        }
        let next = 0;
        for (let i = 0; i < n; ++i) {
          left[i] = a0 + (b0 - a0) * f;
          right[i] = a1 + (b1 - a1) * f;
          for (f += ratio; f >= 1; f -= 1) {
            a0 = b0; a1 = b1;
            b0 = mixed[2 * next]; b1 = mixed[2 * next + 1];
            ++next;
          }
        }
      };
      node.connect(ctx.destination);
      page.pulling = node;
      page.mode = 'script processor';
    };
    // Tops the worklet's queue up to past the longest recent gap between two pumps (a
    // twentieth of the time passing fades that memory), within 40 to 500 ms.
    let last = 0, longest = 0;
    const pump = function() {
      if (!page.worklet || ctx.state !== 'running') { last = 0; return; }
      const now = performance.now();
      const gap = last ? Math.min(now - last, 500) : 0;
      last = now;
      longest = Math.max(gap, longest - 0.05 * gap);
      const target = Math.round(Math.min(0.5, Math.max(0.04, (1.5 * longest + 20) / 1000)) * rate);
      const read = page.header ? Atomics.load(page.header, 1) : page.read;
      // Posted blocks report their progress late: count one report's worth more as unplayed.
      const want = page.header ? target : target + 2048;
      const queued = (page.written - read) | 0;
      const frames = Math.min(want - queued, page.capacity - queued);
      if (frames <= 0) return;
      const mixed = page.heap(frames);
      if (page.header) {
        const start = page.written & (page.capacity - 1);
        const first = Math.min(frames, page.capacity - start);
        page.samples.set(mixed.subarray(0, 2 * first), 2 * start);
        if (first < frames) page.samples.set(mixed.subarray(2 * first), 0);
        page.written = (page.written + frames) | 0;
        Atomics.store(page.header, 0, page.written);
      } else {
        const block = mixed.slice();
        page.worklet.port.postMessage(block, [block.buffer]);
        page.written = (page.written + frames) | 0;
      }
    };
    if (ctx.audioWorklet && globalThis.AudioWorkletNode) {
      page.mode = 'loading';
      Promise.resolve(Module.pogosawAudioModule || 'pogosaw-audio.js')
        .then(function(url) { return ctx.audioWorklet.addModule(url); })
        .then(function() {
          const capacity = 65536;  // frames, a power of two: over a second at 48 kHz
          const shared = globalThis.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';
          const ring = shared ? new SharedArrayBuffer(16 + 8 * capacity) : null;
          const node = new AudioWorkletNode(ctx, 'pogosaw-output', {
            numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
            processorOptions: {rate: rate, ring: ring, capacity: capacity},
          });
          page.capacity = capacity;
          page.written = 0;
          page.read = 0;
          if (ring) {
            page.header = new Int32Array(ring, 0, 4);
            page.samples = new Float32Array(ring, 16, 2 * capacity);
          } else {
            node.port.onmessage = function(e) { page.read = e.data.read; page.starved = e.data.starved; };
          }
          node.connect(ctx.destination);
          page.worklet = node;
          page.mode = ring ? 'worklet, shared ring' : 'worklet, posted blocks';
          page.pump = pump;
          setInterval(pump, 20);
        })
        .catch(function(e) {
          console.warn('pogosaw: the audio worklet did not start (' + e + '); playing through a script processor');
          scriptProcessor();
        });
    } else {
      scriptProcessor();
    }
  }
  if (page.ctx.state !== 'running') page.ctx.resume().catch(function() {});
});

EM_JS(void, WebAudioPump, (), {
  const page = globalThis.pogosawAudio;
  if (page && page.pump) page.pump();
});

EM_JS(void, WebAudioSuspend, (), {
  const page = globalThis.pogosawAudio;
  if (page && page.ctx && page.ctx.state === 'running') page.ctx.suspend().catch(function() {});
});

EM_JS(int, WebAudioRunning, (), {
  const page = globalThis.pogosawAudio;
  return page && page.ctx && page.ctx.state === 'running' && (page.worklet || page.pulling) ? 1 : 0;
});

WebAudio::~WebAudio() {
  if (g_audio == this) g_audio = nullptr;
  WebAudioSuspend();
}

void WebAudio::Attach(AudioMixer* mixer, int rate) {
  mixer_ = mixer;
  rate_ = rate;
  g_audio = this;
}

void WebAudio::Start() {
  if (!paused_) WebAudioStart(rate_);
}

void WebAudio::SetPaused(bool paused) {
  paused_ = paused;
  if (paused)
    WebAudioSuspend();
  else
    WebAudioStart(rate_);
}

bool WebAudio::running() const { return !paused_ && WebAudioRunning(); }

void WebAudio::Pump() {
  if (!paused_) WebAudioPump();
}

void WebAudio::Fill(float* out, int frames) {
  if (mixer_ && !paused_)
    mixer_->Mix(out, frames, 2);
  else
    std::fill(out, out + 2 * frames, 0.0f);
}
