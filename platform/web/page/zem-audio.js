// The chunk player of the web build: plays the chunks of stereo frames it is
// given, in order, and silence when none is waiting, and counts the frames
// it has used. A chunk is [left, right, number]. The audio worklet runs it
// (the worklet tells the page every few blocks how far it has played, and
// which chunk it was playing); where worklets are missing the page loads this
// file as a plain script and runs it in a script processor.
class ZemChunkPlayer {
  constructor() {
    this.chunks = [];
    this.offset = 0;
    this.played = 0;
    this.serial = 0;  // the number of the chunk last played from; 0 for none
  }

  push(chunk) { this.chunks.push(chunk); }

  // Drops every chunk waiting: counted as used, never played.
  drop() {
    for (const chunk of this.chunks) this.played += chunk[0].length;
    this.played -= this.offset;
    this.chunks = [];
    this.offset = 0;
    this.serial = 0;
  }

  // Fills `left` and `right` (the same length) and returns how many of
  // their frames came from chunks.
  play(left, right) {
    let i = 0;
    while (i < left.length && this.chunks.length) {
      const chunk = this.chunks[0];
      const n = Math.min(left.length - i, chunk[0].length - this.offset);
      this.serial = chunk[2] || 0;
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
    return i;
  }
}

if (typeof AudioWorkletProcessor === 'function') {
  class ZemSound extends AudioWorkletProcessor {
    constructor() {
      super();
      this.player = new ZemChunkPlayer();
      this.blocks = 0;
      this.port.onmessage = (e) => {
        if (e.data !== 'drop') {
          this.player.push(e.data);
          return;
        }
        this.player.drop();
        this.port.postMessage([this.player.played, this.player.serial]);
      };
    }

    process(inputs, outputs) {
      const left = outputs[0][0];
      this.player.play(left, outputs[0][1] || left);
      if (++this.blocks % 4 === 0) this.port.postMessage([this.player.played, this.player.serial]);
      return true;
    }
  }
  registerProcessor('zem-sound', ZemSound);
} else {
  self.ZemChunkPlayer = ZemChunkPlayer;
}
