#include "hosts/web/web_audio.hpp"

#include "platform/audio/audio_mixer.hpp"

#include <emscripten.h>

#include <algorithm>

namespace {
WebAudio* g_audio = nullptr;  // the one the page's processor pulls
}

extern "C" EMSCRIPTEN_KEEPALIVE void pogosaw_audio_fill(float* out, int frames) {
  if (g_audio)
    g_audio->Fill(out, frames);
  else
    std::fill(out, out + 2 * frames, 0.0f);
}

// The context asks for the mixer's rate; a browser that runs another one gets the mixer's
// output stretched by linear interpolation. The buffer in wasm memory is read through a
// fresh view each time, since memory growth replaces the old one.
EM_JS(void, WebAudioStart, (int rate), {
  const page = globalThis.pogosawAudio || (globalThis.pogosawAudio = {});
  if (!page.ctx) {
    const Ctx = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Ctx) return;
    try {
      page.ctx = new Ctx({sampleRate: rate});
    } catch (e) {
      page.ctx = new Ctx();
    }
    const ctx = page.ctx;
    const size = 2048;
    const node = ctx.createScriptProcessor(size, 0, 2);
    const ratio = rate / ctx.sampleRate;
    let cap = 0, ptr = 0;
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
      if (pull > cap) {
        if (ptr) _free(ptr);
        cap = pull;
        ptr = _malloc(cap * 8);
      }
      if (pull > 0) _pogosaw_audio_fill(ptr, pull);
      const mixed = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + 2 * pull);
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
    page.node = node;
  }
  if (page.ctx.state !== 'running') page.ctx.resume().catch(function() {});
});

EM_JS(void, WebAudioSuspend, (), {
  const page = globalThis.pogosawAudio;
  if (page && page.ctx && page.ctx.state === 'running') page.ctx.suspend().catch(function() {});
});

EM_JS(int, WebAudioRunning, (), {
  const page = globalThis.pogosawAudio;
  return page && page.ctx && page.ctx.state === 'running' ? 1 : 0;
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

void WebAudio::Fill(float* out, int frames) {
  if (mixer_ && !paused_)
    mixer_->Mix(out, frames, 2);
  else
    std::fill(out, out + 2 * frames, 0.0f);
}
