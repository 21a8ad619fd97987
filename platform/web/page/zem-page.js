// The page of the web build: checks for WebGL 2, asks the question with its
// own buttons, hides the pointer and keeps the screen awake while the show
// runs, and says how the run ended. The program itself is zem.js and
// zem.wasm beside this file; a service worker keeps them for offline visits.
(function () {
  'use strict';
  var stage = document.getElementById('stage');
  var stageBox = document.getElementById('stage-box');
  var question = document.getElementById('question');
  var status = document.getElementById('status');
  var statusText = document.getElementById('status-text');
  var again = document.getElementById('again');
  var note = document.getElementById('note');
  // Test hooks only with ?test in the address.
  var test = /[?&]test\b/.test(location.search);
  var timing = {answered: -1};

  function say(text, offerAgain) {
    statusText.textContent = text;
    again.hidden = !offerAgain;
    status.hidden = false;
    if (offerAgain) again.focus();
  }
  again.addEventListener('click', function () { location.reload(); });

  var probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    say('This browser has no WebGL 2, which ZEM needs.', false);
    return;
  }

  // A fault the show runs on with, in one line beneath the stage until the
  // show ends.
  function soundFailed() {
    note.textContent = 'The sound could not start: the show runs silent.';
    note.hidden = false;
  }

  // The question, answered by a click or by the keyboard (Tab between the
  // buttons, Enter or Space to press one, Escape for Cancel), with the
  // answer's name: 'yes', 'no' or 'cancel'. The click that answers Yes or No
  // is the gesture that lets the browser start sound.
  function ask() {
    return new Promise(function (resolve) {
      var buttons = {};
      function answer(value) {
        timing.answered = performance.now();
        question.hidden = true;
        document.removeEventListener('keydown', onKey, true);
        if (value !== 'cancel') Module.zem.startSound();
        if (value === 'yes') {
          var root = document.documentElement;
          var request = root.requestFullscreen || root.webkitRequestFullscreen;
          if (request) {
            var asked = request.call(root);
            if (asked && asked.catch) asked.catch(function () {});
          }
        }
        resolve(value);
      }
      function onKey(e) {
        if (e.key === 'Escape' || e.keyCode === 27) {
          e.preventDefault();
          answer('cancel');
        }
      }
      buttons.yes = document.getElementById('answer-yes');
      buttons.no = document.getElementById('answer-no');
      buttons.cancel = document.getElementById('answer-cancel');
      buttons.yes.onclick = function () { answer('yes'); };
      buttons.no.onclick = function () { answer('no'); };
      buttons.cancel.onclick = function () { answer('cancel'); };
      document.addEventListener('keydown', onKey, true);
      question.hidden = false;
      buttons.yes.focus();
    });
  }

  // The stage's context lost for longer than the program waits (gone) or
  // given back after all (not gone): the line and the offer to start again
  // come and go, while the show runs on beneath.
  var goneSaid = false;
  function graphicsGone(gone) {
    if (gone) {
      say('The graphics were lost and have not come back.', true);
    } else if (goneSaid) {
      status.hidden = true;
    }
    goneSaid = gone;
  }

  // How the run ended; `failure` names what could not start ('graphics'),
  // or is null.
  function ended(started, failure) {
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function () {});
    showStage(false);
    note.hidden = true;
    goneSaid = false;
    if (failure === 'graphics') say('The graphics could not start.', true);
    else if (started) say('The intro has ended.', true);
    else say('The intro was not started.', true);
  }

  // The pointer over the stage and the black around it: hidden while the
  // show runs, the browser's own again once the stage is gone.
  function showCursor(shown) { stageBox.style.cursor = shown ? '' : 'none'; }

  // The screen stays awake while the show runs, where the browser offers a
  // wake lock: taken when the stage is shown, given back while the tab is
  // hidden and taken again when it comes back, released when the show ends.
  var wake = {wanted: false, lock: null, asking: false};
  function letScreenSleep() {
    var lock = wake.lock;
    wake.lock = null;
    if (lock) lock.release().catch(function () {});
  }
  function keepScreenAwake() {
    if (!wake.wanted || wake.lock || wake.asking || document.hidden || !navigator.wakeLock) return;
    wake.asking = true;
    navigator.wakeLock.request('screen').then(function (lock) {
      wake.asking = false;
      wake.lock = lock;
      lock.addEventListener('release', function () { if (wake.lock === lock) wake.lock = null; });
      if (!wake.wanted || document.hidden) letScreenSleep();
    }, function () { wake.asking = false; });
  }
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) letScreenSleep();
    else keepScreenAwake();
  });

  function showStage(shown) {
    stage.hidden = !shown;
    wake.wanted = shown;
    if (shown) {
      keepScreenAwake();
    } else {
      showCursor(true);
      letScreenSleep();
    }
  }

  // The stage's size, as the program says it: the canvas's pixels, and the
  // aspect its box keeps when it is scaled to the window.
  function setStage(width, height) {
    stage.width = width;
    stage.height = height;
    document.documentElement.style.setProperty('--stage-width', width);
    document.documentElement.style.setProperty('--stage-height', height);
  }

  window.Module = {
    canvas: stage,
    zemPage: {
      stage: stage,
      workletUrl: 'zem-audio.js',
      ask: ask,
      ended: ended,
      soundFailed: soundFailed,
      graphicsGone: graphicsGone,
      setStage: setStage,
      showStage: showStage,
      showCursor: showCursor,
      test: test,
      // With ?test: when the question was answered, and (with record-sound
      // too) every frame of sound the page hands to the audio side, for
      // comparison with an offline render.
      timing: test ? timing : undefined,
      recordSound: test && /[?&]record-sound\b/.test(location.search),
    },
    // Once the program is loaded, and the network is no longer busy with it,
    // the service worker keeps the site for visits without the network
    // (zem-sw.js).
    onRuntimeInitialized: function () {
      if ('serviceWorker' in navigator) navigator.serviceWorker.register('zem-sw.js').catch(function () {});
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };

  var script = document.createElement('script');
  script.src = 'zem.js';
  script.onerror = function () { say('ZEM could not be loaded.', false); };
  document.body.appendChild(script);
})();
