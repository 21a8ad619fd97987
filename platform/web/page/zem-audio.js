// The audio worklet of the web build: plays the chunks of stereo frames the
// page posts, in order, and silence when none is waiting; tells the page
// every few blocks how many frames it has played so far.
class ZemSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;
    this.played = 0;
    this.blocks = 0;
    this.port.onmessage = (e) => this.chunks.push(e.data);
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    let i = 0;
    while (i < left.length && this.chunks.length) {
      const chunk = this.chunks[0];
      const n = Math.min(left.length - i, chunk[0].length - this.offset);
      left.set(chunk[0].subarray(this.offset, this.offset + n), i);
      right.set(chunk[1].subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      if (this.offset >= chunk[0].length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    left.fill(0, i);
    right.fill(0, i);
    this.played += i;
    if (++this.blocks % 4 === 0) this.port.postMessage(this.played);
    return true;
  }
}

registerProcessor('zem-sound', ZemSound);
