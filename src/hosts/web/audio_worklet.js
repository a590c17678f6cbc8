// The page's sound on the audio thread: plays what the game's mixer wrote ahead, stretched to
// the context's rate by linear interpolation. The page fills a ring in shared memory when it
// is cross-origin isolated, else posts blocks of samples; either way it writes far enough
// ahead that a long frame on the page's thread does not leave the speaker without samples.
//
// Ring: Int32 header [written, read, starved] in frames (counters that wrap), then
// `capacity` interleaved stereo frames of Float32.
'use strict';

class PogosawOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions;
    this.ratio = o.rate / sampleRate;  // source frames per output frame
    this.f = 0;
    this.a0 = this.a1 = this.b0 = this.b1 = 0;
    this.started = false;  // no sample has come yet: silence then is no dropout
    this.starved = 0;
    if (o.ring) {
      this.header = new Int32Array(o.ring, 0, 4);
      this.ring = new Float32Array(o.ring, 16, 2 * o.capacity);
      this.mask = o.capacity - 1;  // a power of two, so the wrapping counters index it
    } else {
      this.blocks = [];
      this.at = 0;  // next frame of blocks[0]
      this.read = 0;
      this.sinceReport = 0;
      this.port.onmessage = (e) => { this.blocks.push(e.data); };
    }
  }

  // The next source frame into b0, b1; false when none is there.
  pull() {
    if (this.header) {
      const read = Atomics.load(this.header, 1);
      if (((Atomics.load(this.header, 0) - read) | 0) <= 0) return false;
      const i = 2 * (read & this.mask);
      this.b0 = this.ring[i];
      this.b1 = this.ring[i + 1];
      Atomics.store(this.header, 1, (read + 1) | 0);
      return true;
    }
    while (this.blocks.length && this.at * 2 >= this.blocks[0].length) {
      this.blocks.shift();
      this.at = 0;
    }
    if (!this.blocks.length) return false;
    const block = this.blocks[0];
    this.b0 = block[2 * this.at];
    this.b1 = block[2 * this.at + 1];
    ++this.at;
    ++this.read;
    return true;
  }

  process(inputs, outputs) {
    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
    let missing = 0;
    for (let i = 0; i < left.length; ++i) {
      left[i] = this.a0 + (this.b0 - this.a0) * this.f;
      right[i] = this.a1 + (this.b1 - this.a1) * this.f;
      for (this.f += this.ratio; this.f >= 1; this.f -= 1) {
        this.a0 = this.b0;
        this.a1 = this.b1;
        if (this.pull()) {
          this.started = true;
        } else {
          this.b0 = this.b1 = 0;
          if (this.started) ++missing;
        }
      }
    }
    if (missing) {
      this.starved += missing;
      if (this.header) Atomics.add(this.header, 2, missing);
    }
    if (!this.header && (this.sinceReport += left.length) >= 1024) {
      this.sinceReport = 0;
      this.port.postMessage({read: this.read, starved: this.starved});
    }
    return true;
  }
}

registerProcessor('pogosaw-output', PogosawOutput);
