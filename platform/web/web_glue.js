// The page side of the web backend (linked in front of the program): the
// question, the event queue, the clock, the animation frames and the sound.
// The program reaches it as Module.zem; the page (page/zem-page.js) gives
// it the stage and the answer buttons through Module.zemPage.
//
// What the page must know of the program (the stage's size, the event
// kinds, the answer codes, the sound's rate and the most sound one frame
// takes) the program tells it at start-up, through start().
Module.zem = (function () {
  'use strict';
  var page = Module.zemPage;
  var program = null;
  // Why the run could not start ('graphics'), for the page's closing line.
  var failure = null;
  // How far ahead of the speakers the sound is kept, in seconds.
  var LeadSeconds = 0.2;

  // ---------------------------------------------------------------------
  // Clock: microseconds of the page's high-resolution clock, without the
  // time the page spent hidden.
  // ---------------------------------------------------------------------
  var hiddenSince = -1;
  var hiddenTotal = 0;
  function now() {
    var t = performance.now();
    var hidden = hiddenTotal + (hiddenSince >= 0 ? t - hiddenSince : 0);
    return t - hidden;
  }

  // ---------------------------------------------------------------------
  // Events, packed as kind << 16 | param, of the kinds the program named.
  // ---------------------------------------------------------------------
  var events = [];
  var waiting = null;
  var running = false;
  // A key released before the show has looked at the keys since the
  // program took the press (an update ran: keysSeen) is held back until it
  // has, so that the show sees the press however quickly the key came up
  // again. A drawn frame is not enough: on a screen faster than the show's
  // updates many frames run none. Other events may pass a held release.
  var pressUnseen = {};  // key code -> true while the show has not seen its press
  function queueEvent(kind, param) {
    events.push({kind: kind, param: param & 0xffff});
    if (waiting) { var wake = waiting; waiting = null; wake(); }
  }
  function held(event) {
    return event.kind === program.events.keyUp && (event.param in pressUnseen);
  }
  function firstTakeable() {
    for (var i = 0; i < events.length; ++i) if (!held(events[i])) return i;
    return -1;
  }
  function takeEvent() {
    var i = firstTakeable();
    if (i < 0) return 0;
    var event = events.splice(i, 1)[0];
    if (event.kind === program.events.keyDown) pressUnseen[event.param] = true;
    if (event.kind === program.events.keyUp) delete pressUnseen[event.param];
    return (event.kind << 16) | event.param;
  }
  function keysSeen() { pressUnseen = {}; }
  function nextEvent() {
    if (firstTakeable() >= 0) return Promise.resolve();
    return new Promise(function (resolve) { waiting = resolve; });
  }

  window.addEventListener('keydown', function (e) {
    if (!running) return;
    queueEvent(program.events.keyDown, e.keyCode);
    e.preventDefault();
  });
  window.addEventListener('keyup', function (e) {
    if (!running) return;
    queueEvent(program.events.keyUp, e.keyCode);
    e.preventDefault();
  });
  page.stage.addEventListener('mousedown', function (e) {
    if (running && e.button === 0) queueEvent(program.events.leftClick, 0);
  });
  page.stage.addEventListener('mousemove', function () {
    if (running) queueEvent(program.events.pointerMove, 0);
  });
  document.addEventListener('visibilitychange', function () {
    var t = performance.now();
    if (document.hidden) {
      if (hiddenSince < 0) hiddenSince = t;
      sound.pause();
      if (running) queueEvent(program.events.hidden, 0);
    } else {
      if (hiddenSince >= 0) hiddenTotal += t - hiddenSince;
      hiddenSince = -1;
      sound.resume();
      if (running) queueEvent(program.events.shown, 0);
    }
  });

  // ---------------------------------------------------------------------
  // The stage's WebGL context lost and given back. A loss answered with
  // preventDefault() may be given back; the program hears of both through
  // its queue: it skips drawing while the context is lost, and makes its
  // graphics again once it is back. A context not given back within
  // LostSeconds leaves the page's line and its offer to start again, which
  // go once it does come back.
  // ---------------------------------------------------------------------
  var LostSeconds = 5;
  var lostTimer = null;
  page.stage.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    if (!running) return;
    queueEvent(program.events.graphicsLost, 0);
    if (lostTimer === null) {
      lostTimer = setTimeout(function () { page.graphicsGone(true); }, LostSeconds * 1000);
    }
  });
  page.stage.addEventListener('webglcontextrestored', function () {
    if (lostTimer !== null) clearTimeout(lostTimer);
    lostTimer = null;
    page.graphicsGone(false);
    // The new context has none of the old one's extensions enabled.
    var context = GL.currentContext;
    if (context && GL.initExtensions) {
      context.initExtensionsDone = false;
      GL.initExtensions(context);
    }
    if (running) queueEvent(program.events.graphicsRestored, 0);
  });

  // ---------------------------------------------------------------------
  // Frames
  // ---------------------------------------------------------------------
  // Test hooks (the page's ?test): when each frame was shown, and a
  // frame's pixels, read back before it is shown (RGBA rows, bottom row
  // first), however slow the page's screenshots are. Requests are served one
  // per frame, in order: asking for several at once gives consecutive frames.
  var frameTimes = [];
  var captures = [];
  function captureFrame() {
    return new Promise(function (resolve) { captures.push(resolve); });
  }
  function nextFrame() {
    if (captures.length) {
      var gl = GL.currentContext.GLctx;
      var width = program.stage.width, height = program.stage.height;
      var pixels = new Uint8Array(width * height * 4);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      captures.shift()(pixels);
    }
    if (page.test) {
      frameTimes.push(performance.now());
      if (frameTimes.length > 100000) frameTimes.shift();
    }
    return new Promise(function (resolve) { requestAnimationFrame(function () { resolve(); }); });
  }

  // ---------------------------------------------------------------------
  // Sound: 16-bit stereo frames at the program's rate, played by the chunk
  // player of page/zem-audio.js in an audio worklet (or in a script
  // processor where worklets are missing), resampled at this boundary when
  // the context runs at another rate.
  // With no sound at all the program is still asked for the frames the
  // clock says have gone by, so the music keeps its place.
  // ---------------------------------------------------------------------
  var sound = (function () {
    var context = null;
    var node = null;        // worklet node or script processor, once ready
    var player = null;      // script processor: its chunk player
    var sent = 0;           // output frames handed to the node
    var played = 0;         // output frames the node has used
    var sourceRate = 0;     // the program's rate, once it has said it
    var rate = 0;
    var phase = 0;          // resampler position between source frames
    var last = [0, 0];      // the source frame before the current chunk
    var clockMark = -1;
    var serial = 0;         // chunks handed to the node, each numbered
    // The test hook of the page's ?test&record-sound: every frame handed over.
    var recording = page.test && page.recordSound ? [] : null;
    // The test hook of the page's ?test: which chunk the node said it was
    // playing, each time it said how far it had played, and how many of
    // those words had come when the context last began to run.
    var heard = page.test ? [] : null;
    var heardAtRun = 0;

    // The context and its player are made while the question is shown:
    // making a context waits for the browser to find the audio device,
    // which can take a good part of a second, and the click that answers
    // should not. Until the context is asked to run (start, inside that
    // click, the gesture the browser's autoplay rule wants), a fault is
    // only noted; start says it.
    var started = false;
    var failedEarly = false;
    function failed() {
      if (started) page.soundFailed();
      else failedEarly = true;
    }

    function prepare() {
      if (context || failedEarly) return;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) { failed(); return; }
      sourceRate = rate = program.sound.rate;
      try {
        context = new Context({sampleRate: sourceRate, latencyHint: 'interactive'});
      } catch (e) {
        try { context = new Context(); } catch (e2) { context = null; failed(); return; }
      }
      rate = context.sampleRate;
      context.addEventListener('statechange', stateChanged);
      if (context.audioWorklet && window.AudioWorkletNode) {
        context.audioWorklet.addModule(page.workletUrl).then(function () {
          if (!context) return;
          var worklet = new AudioWorkletNode(context, 'zem-sound', {
            numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
          worklet.port.onmessage = function (e) { reported(e.data[0], e.data[1]); };
          worklet.connect(context.destination);
          node = worklet;
        }).catch(useScriptProcessor);
      } else {
        useScriptProcessor();
      }
    }

    function start() {
      started = true;
      prepare();
      if (failedEarly || !context) { page.soundFailed(); return; }
      context.resume().catch(function () { page.soundFailed(); });
    }

    // The same chunk player on the page's own thread, its file loaded as a
    // plain script.
    function useScriptProcessor() {
      if (!context || !context.createScriptProcessor) { failed(); return; }
      var script = document.createElement('script');
      script.src = page.workletUrl;
      script.onerror = function () { failed(); };
      script.onload = function () {
        if (!context || !window.ZemChunkPlayer) { failed(); return; }
        var processor = context.createScriptProcessor(2048, 0, 2);
        player = new window.ZemChunkPlayer();
        processor.onaudioprocess = function (e) {
          player.play(e.outputBuffer.getChannelData(0), e.outputBuffer.getChannelData(1));
          reported(player.played, player.serial);
        };
        processor.connect(context.destination);
        node = processor;
      };
      document.head.appendChild(script);
    }

    function live() { return node !== null && context.state === 'running'; }

    // The node's word: frames used so far, and the chunk it was playing.
    function reported(frames, chunk) {
      played = frames;
      if (heard) heard.push(chunk);
    }

    // The browser suspends a running context by itself (another tab takes
    // the sound, a phone call interrupts it, the autoplay rule), as the page
    // does for a hidden tab. What waits in the player would be stale by the
    // time it sounds, so it goes; the context is asked to run again at the
    // next gesture on the page (the one thing a browser always allows) or
    // when the page is shown again.
    function stateChanged() {
      if (heard && context && context.state === 'running') heardAtRun = heard.length;
      if (!context || context.state === 'running' || context.state === 'closed') return;
      if (!node) return;
      if (node.port) node.port.postMessage('drop');
      else player.drop();
    }
    function resumeOnGesture() {
      if (context && context.state !== 'running' && context.state !== 'closed' && !document.hidden)
        context.resume().catch(function () {});
    }
    ['keydown', 'pointerdown', 'touchend'].forEach(function (kind) {
      window.addEventListener(kind, resumeOnGesture, true);
    });
    window.addEventListener('pageshow', resumeOnGesture);

    // Source frames wanted now.
    function wanted() {
      var t = now();
      var frames;
      var source = program.sound.rate;
      if (live()) {
        var ahead = (sent - played) * source / rate;
        frames = Math.ceil(LeadSeconds * source - ahead);
      } else {
        // Silent: as many frames as the clock says have gone by.
        frames = clockMark < 0 ? 0 : Math.round((t - clockMark) * source / 1000);
      }
      clockMark = t;
      return Math.max(0, Math.min(program.sound.mostFrames, frames));
    }

    // Linear interpolation from the program's rate to the context's, carrying
    // the position and the last frame from chunk to chunk.
    function resample(left, right) {
      if (rate === sourceRate) return [left, right];
      var step = sourceRate / rate;
      var count = Math.floor((left.length - phase) / step);
      var outLeft = new Float32Array(count), outRight = new Float32Array(count);
      for (var i = 0; i < count; ++i) {
        var x = phase + i * step;
        var k = Math.floor(x), f = x - k;
        var l0 = k === 0 ? last[0] : left[k - 1], r0 = k === 0 ? last[1] : right[k - 1];
        outLeft[i] = l0 + (left[k] - l0) * f;
        outRight[i] = r0 + (right[k] - r0) * f;
      }
      phase = phase + count * step - left.length;
      last = [left[left.length - 1], right[right.length - 1]];
      return [outLeft, outRight];
    }

    function feed(address, frames) {
      var samples = HEAP16.subarray(address >> 1, (address >> 1) + frames * 2);
      if (recording) recording.push(new Int16Array(samples));
      if (!live()) return;
      var left = new Float32Array(frames), right = new Float32Array(frames);
      for (var i = 0; i < frames; ++i) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
      }
      var out = resample(left, right);
      sent += out[0].length;
      out.push(++serial);
      if (node.port) node.port.postMessage(out, [out[0].buffer, out[1].buffer]);
      else player.push(out);
    }

    return {
      prepare: prepare,
      start: start,
      wanted: wanted,
      feed: feed,
      stop: function () { if (context) context.close().catch(function () {}); node = null; context = null; },
      pause: function () { if (context) context.suspend().catch(function () {}); },
      resume: function () { if (context) context.resume().catch(function () {}); clockMark = now(); },
      recorded: function () { return recording; },
      heard: function () { return heard; },
      heardAtRun: function () { return heardAtRun; },
      // A suspension the page did not ask for, as a browser makes one, while
      // sound waits in the player: two seconds of silence are handed over
      // first, more than the suspension can take to come. Returns the
      // number of that chunk.
      interrupt: function () {
        if (!node) return 0;
        var frames = 2 * rate;
        var chunk = [new Float32Array(frames), new Float32Array(frames), ++serial];
        sent += frames;
        if (node.port) node.port.postMessage(chunk, [chunk[0].buffer, chunk[1].buffer]);
        else player.push(chunk);
        context.suspend().catch(function () {});
        return serial;
      },
      describe: function () {
        return {rate: rate, kind: node ? (node.port ? 'worklet' : 'script-processor') : 'none',
                state: context ? context.state : 'none'};
      },
    };
  })();

  // ---------------------------------------------------------------------
  // What the program and the page call
  // ---------------------------------------------------------------------
  var zem = {
    start: function (facts) { program = facts; page.setStage(facts.stage.width, facts.stage.height); },
    clock: function () { return Math.round(now() * 1000); },
    // The page answers with a name; the program wants its own code.
    // The sound is made ready before the question shows; a Cancel lets it go.
    ask: function () {
      sound.prepare();
      return page.ask().then(function (name) {
        if (name === 'cancel') sound.stop();
        return program.answers[name];
      });
    },
    showStage: function (shown) { running = !!shown; page.showStage(!!shown); },
    showCursor: function (shown) { page.showCursor(!!shown); },
    ended: function (started) {
      running = false;
      if (lostTimer !== null) clearTimeout(lostTimer);
      lostTimer = null;
      page.ended(!!started, failure);
    },
    graphicsFailed: function () { failure = 'graphics'; },
    takeEvent: takeEvent,
    keysSeen: keysSeen,
    queueEvent: queueEvent,
    nextEvent: nextEvent,
    nextFrame: nextFrame,
    soundWanted: sound.wanted,
    soundFeed: sound.feed,
    soundStop: sound.stop,
    // The page starts the sound itself, inside the click that answers.
    startSound: sound.start,
  };
  if (page.test) {
    zem.sound = {recorded: sound.recorded, describe: sound.describe, heard: sound.heard,
                 heardAtRun: sound.heardAtRun, interrupt: sound.interrupt};
    zem.frameTimes = frameTimes;
    zem.captureFrame = captureFrame;
  }
  return zem;
})();
