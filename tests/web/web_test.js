// The web build in headless Chromium, as a person uses it: the question,
// the show's phases in order, Escape, Cancel, a browser without WebGL 2, a
// stage refused its context, the context lost and given back or lost for
// good, a browser without sound, a hidden tab; and the sound the page handed to its audio
// worklet against `zem-music render`, sample for sample. Then the page as a
// place to watch: no test hooks without ?test, the pointer and the screen's
// wake lock, the manifest, the link's preview and an offline second visit,
// a phone, and axe-core's audit.
//
// usage: node web_test.js SITE_DIR ZEM_MUSIC FRAME_CHECK [--benchmark]
//   SITE_DIR     the web build's site/ folder (index.html, zem.js, zem.wasm)
//   ZEM_MUSIC    the zem-music tool of a native build
//   FRAME_CHECK  tests/e2e/show_frame_check.py
// With --benchmark it prints sizes, the time from the click to the first
// frame judged as the opening (read back) and to the first frame of any
// kind, and the frame times over one page cycle instead of testing.
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { serveSite } = require('./site_server');

const [siteDir, zemMusic, frameCheck] = process.argv.slice(2);
const benchmark = process.argv.includes('--benchmark');
if (!siteDir || !zemMusic || !frameCheck) {
  console.error('usage: node web_test.js SITE_DIR ZEM_MUSIC FRAME_CHECK [--benchmark]');
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zem-web-'));

// ---------------------------------------------------------------------------
// A static server for the site, and Chromium
// ---------------------------------------------------------------------------

// The site as a plain web host serves it (site_server.js).
const serve = () => serveSite(siteDir);

// `autoplay: false` keeps the browser's own rule that sound starts only
// from a person's gesture; `args` adds switches of the case's own.
function launch({ autoplay = true, args = [] } = {}) {
  return chromium.launch({
    executablePath: process.env.ZEM_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--ignore-gpu-blocklist', ...(autoplay ? ['--autoplay-policy=no-user-gesture-required'] : []),
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic', '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding', ...args,
    ],
  });
}

// Pages are opened with ?test in the address, which gives them the test
// hooks (frame times, frame read-back, the recorded sound); `query` adds to
// it. `bare` opens the page as a visitor would, without them.
async function openPage(browser, base, { query = '', init = null, bare = false } = {}) {
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  page.on('pageerror', (e) => console.log(`  page error: ${e.message}`));
  if (Array.isArray(init)) await page.addInitScript(init[0], init[1]);
  else if (init) await page.addInitScript(init);
  const address = bare ? query : query ? `?test&${query.slice(1)}` : '?test';
  await page.goto(`${base}/index.html${address}`);
  return page;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---------------------------------------------------------------------------
// What the page shows
// ---------------------------------------------------------------------------

async function waitForQuestion(page) {
  await page.waitForSelector('#question:not([hidden])', { timeout: 30000 });
}

async function statusText(page) {
  return page.evaluate(() => (document.getElementById('status').hidden ? '' : document.getElementById('status-text').textContent));
}

async function frameCount(page) {
  return page.evaluate(() => (window.Module && Module.zem ? Module.zem.frameTimes.length : 0));
}

// The stage's next frame, as a PPM file. The page reads the frame back as
// it is drawn: a screenshot through the browser's compositor can take
// seconds on a busy machine, longer than some phases of the show last. Only
// every fourth column comes across (the others stay black), which is all
// show_frame_check.py looks at, so that a frame costs little to fetch.
const Width = 800, Height = 600, Column = 4;
async function snap(page, name) {
  const ppm = path.join(work, `${name}.ppm`);
  const started = Date.now();
  const sampled = Buffer.from(await page.evaluate(async ([width, height, column]) => {
    const pixels = await Module.zem.captureFrame();
    const out = new Uint8Array((width / column) * height * 3);
    let at = 0;
    for (let y = height - 1; y >= 0; --y)
      for (let x = 0; x < width; x += column) {
        const i = (y * width + x) * 4;
        out[at++] = pixels[i];
        out[at++] = pixels[i + 1];
        out[at++] = pixels[i + 2];
      }
    let text = '';
    for (let i = 0; i < out.length; i += 0x8000) text += String.fromCharCode.apply(null, out.subarray(i, i + 0x8000));
    return btoa(text);
  }, [Width, Height, Column]), 'base64');
  const rgb = Buffer.alloc(Width * Height * 3);
  for (let i = 0; i < sampled.length / 3; ++i) sampled.copy(rgb, i * Column * 3, i * 3, i * 3 + 3);
  fs.writeFileSync(ppm, Buffer.concat([Buffer.from(`P6\n${Width} ${Height}\n255\n`), rgb]));
  if (process.env.ZEM_WEB_VERBOSE) console.log(`  ${name}: ${Date.now() - started} ms`);
  return ppm;
}

// Whether a screenshot shows that moment of the show (show_frame_check.py
// exits 0 for yes and 1 for no); a checker that fails in any other way fails
// the case. ZEM_WEB_VERBOSE=1 prints every judgement with its figures.
function judge(moment, ppm) {
  try {
    execFileSync('python3', [frameCheck, moment, ppm], { stdio: ['ignore', 'ignore', 'pipe'] });
    if (process.env.ZEM_WEB_VERBOSE) console.log(`  ${moment}: yes`);
    return true;
  } catch (e) {
    if (e.status !== 1) throw new Error(`the frame check failed on ${ppm}: ${e.stderr || e.message}`);
    if (process.env.ZEM_WEB_VERBOSE) console.log(`  ${moment}: no ${e.stderr || ''}`);
    return false;
  }
}

// The moments, of those named, that a screenshot shows: one look for all,
// so that a watch loop looks at each frame once.
function moments(names, ppm) {
  try {
    const out = execFileSync('python3', [frameCheck, names.join(','), ppm], { stdio: ['ignore', 'pipe', 'pipe'] });
    return new Set(out.toString().split(/\s+/).filter((name) => name));
  } catch (e) {
    throw new Error(`the frame check failed on ${ppm}: ${e.stderr || e.message}`);
  }
}

async function shows(page, moment, name) {
  return judge(moment, await snap(page, name));
}

// Consecutive frames: two are always asked for ahead of the one looked at.
// The test is given each frame and the milliseconds since the one before it
// came.
function watchFrames(page) {
  let count = 0, last = 0;
  const ask = () => {
    const frame = snap(page, `frame${count++ % 3}`);
    frame.catch(() => {});  // a failed case closes its page with frames still asked for
    return frame;
  };
  const pending = [ask(), ask()];
  return {
    async until(what, seconds, test) {
      const end = Date.now() + seconds * 1000;
      while (Date.now() < end) {
        const frame = await pending.shift();
        const now = Date.now();
        const seen = test(frame, last ? now - last : 0);
        last = now;
        pending.push(ask());
        if (seen) return;
      }
      throw new Error(`${what} within ${seconds} s`);
    },
    stop: () => Promise.all(pending.splice(0)),
  };
}

async function waitUntil(what, seconds, test, pause = 200) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await test()) return;
    await sleep(pause);
  }
  throw new Error(`${what} within ${seconds} s`);
}

// ---------------------------------------------------------------------------
// Cases
// ---------------------------------------------------------------------------

const cases = [];
const test = (name, run) => cases.push({ name, run });
function expect(condition, message) {
  if (!condition) throw new Error(message);
}
// A case that could not look at what it aims at (frames came too far apart
// on a busy machine for a phase to fall in one) says so: the runner then
// reports it skipped, with the reason, rather than ok. It goes on with what
// it can still check, and fails as usual where that fails.
let notSeen = [];
const couldNotSee = (reason) => notSeen.push(reason);

test('No starts the show: its phases in order, the sound as rendered, Escape ends it', async (browser, base) => {
  const page = await openPage(browser, base, { query: '?record-sound' });
  // The program says on its console when its sound fell behind (a frame so
  // late that the player ran past what was written, and played silence).
  let fellBehind = '';
  page.on('console', (m) => { if (/sound fell behind/.test(m.text())) fellBehind = m.text(); });
  await waitForQuestion(page);
  expect(await page.evaluate(() => document.getElementById('question-text').textContent) === 'Run in fullscreen ?',
    'the question is not "Run in fullscreen ?"');
  expect(await page.evaluate(() => document.activeElement.id) === 'answer-yes', 'Yes does not have the focus');
  // Tab moves on to No, and Enter presses it, as a keyboard user would.
  await page.keyboard.press('Tab');
  // The frames are watched one after another, with two always asked for
  // ahead (from before the answer on), so that no phase slips by between
  // two looks however slowly frames come on a busy machine.
  const watch = watchFrames(page);
  await page.keyboard.press('Enter');

  // The phases in order, as the desktop end-to-end test judges them. The
  // first frame is the black stage of the opening. The show's clock follows
  // its frames, so a phase can slip by between two frames only when they
  // came further apart than it lasts: the lines apart, unless the frame that
  // shows them arrived came half a second or more after the one before; the
  // glowing tiles, unless two frames after the lines arrived came more than
  // four seconds apart.
  let opening = 0, parting = 0, reveal = false, arrivalGap = 0, revealGap = 0;
  await watch.until('the lines never arrived at the edges', 60, (frame, gap) => {
    const seen = moments(['opening', 'parting', 'arrived', 'reveal'], frame);
    if (seen.has('opening')) {
      opening += 1;
      if (seen.has('parting')) parting += 1;
      return false;
    }
    // The frame that shows the lines arrived may show the tiles already.
    reveal = seen.has('reveal');
    arrivalGap = gap;
    return seen.has('arrived');
  });
  expect(opening > 0, 'the opening was never seen');
  expect(parting > 0 || arrivalGap >= 500,
    `the opening lines were never seen apart, though the lines arrived ${arrivalGap} ms after the frame before`);
  if (!parting) couldNotSee(`the opening lines were not seen apart: they arrived in a frame ${arrivalGap} ms long`);
  // The tiles glow for a few seconds; then the first page is held.
  await watch.until('no held page was seen', 120, (frame, gap) => {
    revealGap = Math.max(revealGap, gap);
    const seen = moments(['reveal', 'hold'], frame);
    if (seen.has('reveal')) reveal = true;
    return seen.has('hold');
  });
  await watch.stop();
  expect(reveal || revealGap > 4000,
    `no glowing tiles were seen, though frames after the lines arrived came at most ${revealGap} ms apart`);
  if (!reveal) couldNotSee(`no frame fell in the reveal: frames came up to ${(revealGap / 1000).toFixed(1)} s apart`);

  // Held down until the intro has ended, as a finger would hold it on a
  // program that is still busy: the show sees a key that is down when a
  // frame's update runs, and a frame on a busy machine can take a while.
  await page.keyboard.down('Escape');
  await waitUntil('the page never said the intro ended', 60, async () => (await statusText(page)) === 'The intro has ended.');
  await page.keyboard.up('Escape');
  expect(await page.isVisible('#again'), 'no way to start again is offered');
  expect(await page.isHidden('#stage'), 'the stage is still shown');

  // The sound handed to the worklet, from the music's start, against an
  // offline render of the same player.
  const recorded = Buffer.from(await page.evaluate(() => {
    const chunks = Module.zem.sound.recorded();
    let total = 0;
    for (const c of chunks) total += c.length;
    const all = new Int16Array(total);
    let at = 0;
    for (const c of chunks) { all.set(c, at); at += c.length; }
    let text = '';
    const bytes = new Uint8Array(all.buffer);
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }), 'base64');
  const wav = path.join(work, 'render.wav');
  execFileSync(zemMusic, ['render', '-o', wav, '--seconds', '11', '-q']);
  const rendered = fs.readFileSync(wav).subarray(44);
  const frameBytes = 4, tenSeconds = 441000 * frameBytes;
  let first = 0;
  while (first < rendered.length && rendered[first] === 0) first += 1;
  first -= first % frameBytes;
  // Where the sound fell behind, the player played silence in the gap: the
  // music must then be the render, frame for frame, up to a gap of silence,
  // and the case says that the rest could not be compared. Without such a
  // word from the program, any difference is a fault.
  const behindAt = (recordedMusic, renderedMusic) => {
    const n = Math.min(recordedMusic.length, renderedMusic.length);
    let i = 0;
    while (i < n && recordedMusic[i] === renderedMusic[i]) i += 1;
    i -= i % frameBytes;
    const gap = recordedMusic.subarray(i, i + frameBytes);
    return gap.length === frameBytes && !gap.some((b) => b !== 0) ? i / frameBytes : -1;
  };
  const probe = rendered.subarray(first, first + 4096 * frameBytes);
  const at = recorded.indexOf(probe);
  if (at < 0 && fellBehind) {
    const head = recorded.findIndex((b) => b !== 0);
    const from = head - (head % frameBytes) - first;
    const gapAt = head < 0 || from < 0 ? -1 : behindAt(recorded.subarray(from), rendered);
    expect(gapAt >= 0, `the music was not found in the recorded sound, and not as the render up to a gap (${fellBehind})`);
    couldNotSee(`${fellBehind}: the music is the render for its first ${gapAt} frames, up to a gap of silence`);
    await page.close();
    return;
  }
  expect(at >= 0 && at % frameBytes === 0, 'the music was not found in the recorded sound (and the program did not say its sound fell behind)');
  const start = at - first;
  expect(start >= 0 && !recorded.subarray(0, start).some((b) => b !== 0), 'sound before the music started');
  const mismatch = recorded.subarray(start, start + tenSeconds).compare(rendered.subarray(0, tenSeconds));
  if ((mismatch !== 0 || recorded.length < start + tenSeconds) && fellBehind) {
    const gapAt = behindAt(recorded.subarray(start), rendered);
    expect(gapAt >= 0, `the music differs from zem-music render, and not by a gap of silence (${fellBehind})`);
    couldNotSee(`${fellBehind}: the music is the render for its first ${gapAt} frames, up to a gap of silence`);
    await page.close();
    return;
  }
  expect(recorded.length >= start + tenSeconds, `only ${(recorded.length - start) / frameBytes} frames recorded after the music started`);
  expect(mismatch === 0, 'the first 10 seconds of music differ from zem-music render (and the program did not say its sound fell behind)');
  await page.close();
});

test('Cancel, by its button or by Escape, never starts the show', async (browser, base) => {
  for (const answer of ['button', 'Escape']) {
    const page = await openPage(browser, base);
    await waitForQuestion(page);
    if (answer === 'button') await page.click('#answer-cancel');
    else await page.keyboard.press('Escape');
    await waitUntil(`(${answer}) the page never said the intro was not started`, 20,
      async () => (await statusText(page)) === 'The intro was not started.');
    await sleep(500);
    expect((await frameCount(page)) === 0, `(${answer}) frames were drawn`);
    expect(await page.isHidden('#stage'), `(${answer}) the stage is shown`);
    await page.close();
  }
});

test('Without WebGL 2 the page says so in one line and does not start', async (browser, base) => {
  const page = await openPage(browser, base, {
    init: () => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };
    },
  });
  await waitUntil('no word about WebGL 2', 20, async () => /WebGL 2/.test(await statusText(page)));
  expect(await page.isHidden('#question'), 'the question was asked');
  expect(await page.evaluate(() => !document.querySelector('script[src="zem.js"]')), 'the program was loaded');
  await page.close();
});

test('The stage refused its WebGL 2 context, though the browser has WebGL 2: the page says the graphics could not start', async (browser, base) => {
  const page = await openPage(browser, base, {
    init: () => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return this.id === 'stage' && kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };
    },
  });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await waitForQuestion(page);
  await page.click('#answer-no');
  await waitUntil('the page never said why the show did not start', 30, async () => (await statusText(page)) !== '');
  const said = await statusText(page);
  expect(said === 'The graphics could not start.', `the page said "${said}"`);
  expect(await page.isVisible('#again'), 'no way to start again is offered');
  expect(await page.isHidden('#stage'), 'the stage is still shown');
  expect(errors.length === 0, `the page failed: ${errors.join('; ')}`);
  await page.close();
});

// The stage's context taken away and given back through WEBGL_lose_context,
// as a phone short of memory or a GPU reset takes it.
async function loseGraphics(page) {
  await page.evaluate(() => {
    const gl = document.getElementById('stage').getContext('webgl2');
    window.zemLoser = gl.getExtension('WEBGL_lose_context');
    window.zemLoser.loseContext();
  });
}

// The sampled pixels of a look (snap) that are not black.
function litPixels(ppm) {
  const data = fs.readFileSync(ppm);
  const pixels = data.subarray(data.length - Width * Height * 3);
  let lit = 0;
  for (let i = 0; i < pixels.length; i += 3 * Column) if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 30) lit += 1;
  return lit;
}

test('The stage\'s context lost for a second during the opening, the reveal and a held page: the show draws again where it stands', async (browser, base) => {
  for (const moment of ['opening', 'reveal', 'hold']) {
    const page = await openPage(browser, base, { query: '?record-sound' });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await waitForQuestion(page);
    const watch = watchFrames(page);
    await page.click('#answer-no');
    // The reveal comes once and lasts a few seconds: when frames came
    // further apart than that and a held page is seen, it slipped by between
    // two of them, and the loss comes during the page cycle instead (said).
    let slipped = 0;
    await watch.until(`(${moment}) it was never seen`, 180, (frame, gap) => {
      if (judge(moment, frame)) return true;
      if (moment === 'reveal' && gap > 4000 && judge('hold', frame)) slipped = gap;
      return slipped > 0;
    });
    await watch.stop();
    if (slipped) couldNotSee(`no frame fell in the reveal: frames came ${(slipped / 1000).toFixed(1)} s apart; the context was lost on a held page instead`);
    const soundMade = () => page.evaluate(() => Module.zem.sound.recorded().reduce((n, c) => n + c.length / 2, 0));
    const framesBefore = await frameCount(page);
    await loseGraphics(page);
    const soundAtLoss = await soundMade();
    // Lost for a second at least, and until the frames have gone on, and
    // the sound with them: on a loaded machine a frame can take seconds.
    await sleep(1000);
    await waitUntil(`(${moment}) no frame went by while the context was lost`, 60,
      async () => (await frameCount(page)) > framesBefore);
    await waitUntil(`(${moment}) no sound was made while the context was lost`, 60,
      async () => (await soundMade()) > soundAtLoss);
    await page.evaluate(() => window.zemLoser.restoreContext());
    // Once it is back the show is drawn, and, a second or more later (the
    // next frame may take longer), moves on without going black.
    let first = null;
    await waitUntil(`(${moment}) the stage stayed black after the context came back`, 60, async () => {
      first = await snap(page, 'restored-1');
      return litPixels(first) > 150;
    });
    await sleep(1000);
    let second = null;
    await waitUntil(`(${moment}) the stage stood still after the context came back`, 60, async () => {
      second = await snap(page, 'restored-2');
      return !fs.readFileSync(first).equals(fs.readFileSync(second));
    });
    expect(litPixels(second) > 150, `(${moment}) the stage went black after the context came back`);
    expect((await statusText(page)) === '', `(${moment}) the page says "${await statusText(page)}"`);
    expect(errors.length === 0, `(${moment}) the page failed: ${errors.join('; ')}`);
    await page.close();
  }
});

test('The stage\'s context lost for good: the page says so in one line and offers to start again', async (browser, base) => {
  const page = await openPage(browser, base);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await waitForQuestion(page);
  await page.click('#answer-no');
  await waitUntil('the show did not start', 30, async () => (await frameCount(page)) > 10);
  await loseGraphics(page);
  await waitUntil('the page never said the graphics were lost', 30, async () => (await statusText(page)) !== '');
  const said = await statusText(page);
  expect(said === 'The graphics were lost and have not come back.', `the page said "${said}"`);
  expect(await page.isVisible('#again'), 'no way to start again is offered');
  expect(errors.length === 0, `the page failed: ${errors.join('; ')}`);
  await page.close();
});

test('Without sound, or with sound blocked, the show runs silent and the music keeps its place', async (browser, base) => {
  const surroundings = {
    'no audio context': () => { delete window.AudioContext; delete window.webkitAudioContext; },
    'sound blocked': () => {
      const Real = window.AudioContext;
      window.AudioContext = function (options) {
        const context = new Real(options);
        context.suspend();
        context.resume = () => Promise.reject(new Error('blocked'));
        return context;
      };
    },
  };
  for (const [name, init] of Object.entries(surroundings)) {
    const page = await openPage(browser, base, { query: '?record-sound', init });
    await waitForQuestion(page);
    await page.click('#answer-no');
    await waitUntil(`(${name}) the lines never arrived`, 60, () => shows(page, 'arrived', 'silent'));
    // The player is still asked for its frames, at the clock's pace: a
    // second of them and more.
    const made = () => page.evaluate(() => Module.zem.sound.recorded().reduce((n, c) => n + c.length / 2, 0));
    await waitUntil(`(${name}) the player made no second of sound`, 60, async () => (await made()) > 44100);
    const state = await page.evaluate(() => Module.zem.sound.describe());
    expect(state.kind === 'none' || state.state !== 'running', `(${name}) sound is playing: ${JSON.stringify(state)}`);
    expect((await statusText(page)) === '', `(${name}) the show ended`);
    const note = await page.evaluate(() => (document.getElementById('note').hidden ? '' : document.getElementById('note').textContent));
    expect(note === 'The sound could not start: the show runs silent.', `(${name}) the page says "${note}" about the sound`);
    await page.close();
  }
});

test('The audio context suspended mid-show runs again at a key, without the sound queued before', async (browser, base) => {
  const page = await openPage(browser, base);
  await waitForQuestion(page);
  await page.click('#answer-no');
  const sound = () => page.evaluate(() => ({
    state: Module.zem.sound.describe().state, heard: Module.zem.sound.heard().length,
    heardAtRun: Module.zem.sound.heardAtRun(),
  }));
  await waitUntil('the worklet never played', 60, async () => {
    const now = await sound();
    return now.state === 'running' && now.heard > 20;
  });
  // Suspended with two seconds of sound waiting in the worklet.
  const queued = await page.evaluate(() => Module.zem.sound.interrupt());
  expect(queued > 0, 'no worklet to queue sound in');
  await waitUntil('the context was never suspended', 20, async () => (await sound()).state === 'suspended');
  const frames = await frameCount(page);
  await page.keyboard.press('Shift');
  await waitUntil('the context did not run again after a key', 20, async () => (await sound()).state === 'running');
  const resumed = (await sound()).heardAtRun;
  await waitUntil('the worklet said nothing after the resume', 20, async () => (await sound()).heard > resumed + 20);
  const after = await page.evaluate((from) => Module.zem.sound.heard().slice(from), resumed);
  const stale = after.filter((chunk) => chunk > 0 && chunk <= queued);
  expect(stale.length === 0, `chunk ${stale[0]}, queued before the suspension, played after the resume`);
  expect(after.some((chunk) => chunk > queued), 'no chunk handed over after the resume was played');
  await waitUntil('the show did not go on', 20, async () => (await frameCount(page)) > frames + 10);
  expect((await statusText(page)) === '', 'the show ended');
  await page.close();
});

test('A hidden tab pauses the show and it goes on where it stopped', async (browser, base) => {
  const page = await openPage(browser, base);
  await waitForQuestion(page);
  await page.click('#answer-no');
  await waitUntil('the show did not start', 30, async () => (await frameCount(page)) > 10);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await sleep(300);
  const before = await page.evaluate(() => [Module.zem.frameTimes.length, Module.zem.clock()]);
  await sleep(2000);
  const during = await page.evaluate(() => [Module.zem.frameTimes.length, Module.zem.clock()]);
  expect(during[0] - before[0] <= 1, `${during[0] - before[0]} frames drawn while hidden`);
  expect(during[1] - before[1] < 50000, `the show's clock ran on while hidden (${during[1] - before[1]} us)`);
  await setHidden(false);
  await waitUntil('the show did not go on', 20, async () => (await frameCount(page)) > during[0] + 10);
  expect((await statusText(page)) === '', 'the show ended');
  await page.close();
});

test('Without ?test in the address the page carries no test hooks, and the show runs', async (browser, base) => {
  const page = await openPage(browser, base, { query: '?record-sound', bare: true });
  await waitForQuestion(page);
  await page.click('#answer-no');
  await waitUntil('the stage was never shown', 30, () => page.isVisible('#stage'));
  const hooks = await page.evaluate(() => ({
    frameTimes: 'frameTimes' in Module.zem,
    captureFrame: 'captureFrame' in Module.zem,
    sound: 'sound' in Module.zem,
    timing: Module.zemPage.timing !== undefined,
  }));
  const shipped = Object.keys(hooks).filter((name) => hooks[name]);
  expect(shipped.length === 0, `the page carries test hooks: ${shipped.join(', ')}`);
  // The page learnt the stage's size from the program.
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  expect(size[0] === Width && size[1] === Height, `the stage is ${size[0]} x ${size[1]}`);
  await page.close();
});

// ---------------------------------------------------------------------------
// A place to watch: the pointer, the screen, offline visits, the link's
// preview, a phone, and the audit of accessibility
// ---------------------------------------------------------------------------

// The pointer's style at a point of the window, as the browser shows it.
function cursorAt(page, x, y) {
  return page.evaluate(([px, py]) => getComputedStyle(document.elementFromPoint(px, py)).cursor, [x, y]);
}

// Hides or shows the tab as the browser does.
function setTabHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Holds a key down until the show has drawn a frame since the press or has
// ended, so that even a slow frame sees it, then lets it go.
async function holdKey(page, key) {
  const before = await frameCount(page);
  await page.keyboard.down(key);
  // Two frames: the first may have read the keys before the press came.
  await waitUntil(`no frame was drawn while ${key} was held`, 60,
    async () => (await frameCount(page)) > before + 1 || (await statusText(page)) !== '', 50);
  await page.keyboard.up(key);
}

// Counts the screen wake locks the page holds (window.wakeLocks.held), on
// the browser's own API where it has one, on a stand-in of the same shape
// where it has none; with `missing` the page gets no API at all.
function wakeLockSpy(missing) {
  window.wakeLocks = { held: 0, taken: 0 };
  if (missing) {
    delete Navigator.prototype.wakeLock;
    return;
  }
  const counted = (lock) => {
    window.wakeLocks.held += 1;
    window.wakeLocks.taken += 1;
    lock.addEventListener('release', () => { window.wakeLocks.held -= 1; });
    return lock;
  };
  if (navigator.wakeLock) {
    const request = navigator.wakeLock.request.bind(navigator.wakeLock);
    navigator.wakeLock.request = (type) => request(type).then(counted);
    return;
  }
  const standIn = {
    request: (type) => {
      const lock = new EventTarget();
      lock.type = type;
      lock.released = false;
      lock.release = () => {
        if (!lock.released) {
          lock.released = true;
          lock.dispatchEvent(new Event('release'));
        }
        return Promise.resolve();
      };
      return Promise.resolve(counted(lock));
    },
  };
  Object.defineProperty(Navigator.prototype, 'wakeLock', { configurable: true, get: () => standIn });
}

test('The pointer is hidden and the screen kept awake during the show only; without a wake lock the show runs as well', async (browser, base) => {
  for (const missing of [false, true]) {
    const what = missing ? 'no wake lock' : 'wake lock';
    const errors = [];
    const page = await openPage(browser, base, { init: [wakeLockSpy, missing] });
    page.on('pageerror', (e) => errors.push(e.message));
    const held = () => page.evaluate(() => window.wakeLocks.held);
    await waitForQuestion(page);
    expect((await cursorAt(page, 400, 300)) !== 'none', `(${what}) the pointer is hidden over the question`);
    expect((await cursorAt(page, 20, 20)) !== 'none', `(${what}) the pointer is hidden beside the question`);

    await page.click('#answer-no');
    await waitUntil(`(${what}) the show did not start`, 30, async () => (await frameCount(page)) > 5);
    await page.mouse.move(400, 300);
    await page.mouse.move(300, 200, { steps: 4 });
    await waitUntil(`(${what}) the show did not go on`, 60, async () => (await frameCount(page)) > 10);
    expect((await cursorAt(page, 400, 300)) === 'none', `(${what}) the pointer shows over the picture`);
    expect((await cursorAt(page, 2, 2)) === 'none', `(${what}) the pointer shows at the picture's edge`);
    if (!missing) {
      await waitUntil('no wake lock was taken when the show started', 30, async () => (await held()) === 1);
      await setTabHidden(page, true);
      await waitUntil('the wake lock was kept in a hidden tab', 30, async () => (await held()) === 0);
      await setTabHidden(page, false);
      await waitUntil('the wake lock was not taken again when the tab came back', 30, async () => (await held()) === 1);
    }

    await holdKey(page, 'Escape');
    await waitUntil(`(${what}) the page never said the intro ended`, 60,
      async () => (await statusText(page)) === 'The intro has ended.');
    expect((await cursorAt(page, 400, 300)) !== 'none', `(${what}) the pointer is hidden on the closing page`);
    expect((await cursorAt(page, 20, 20)) !== 'none', `(${what}) the pointer is hidden beside the closing page`);
    if (!missing) {
      await waitUntil('the wake lock was kept after the show ended', 30, async () => (await held()) === 0);
      expect((await page.evaluate(() => window.wakeLocks.taken)) === 2, 'wake locks were taken more often than shown');
    }
    expect(errors.length === 0, `(${what}) the page failed: ${errors.join('; ')}`);
    await page.close();
  }
});

test('Installable and offline: the manifest and the preview exist, and a second visit without the network runs the show', async (browser) => {
  // A server of its own, stopped for the second visit.
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`  page error: ${e.message}`));
  await page.goto(`${base}/index.html?test`);
  await waitForQuestion(page);

  // Every address the page's head names is there.
  const head = await page.evaluate(async () => {
    const content = (selector) => (document.querySelector(selector) || {}).content || '';
    const manifestLink = document.querySelector('link[rel="manifest"]');
    const manifest = manifestLink ? await (await fetch(manifestLink.href)).json() : null;
    const named = [content('meta[property="og:image"]'), content('meta[name="twitter:image"]'),
      ...[...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')].map((l) => l.getAttribute('href')),
      ...(manifest ? manifest.icons.map((i) => new URL(i.src, manifestLink.href).href) : [])];
    const missing = [];
    for (const address of named) {
      const response = address ? await fetch(new URL(address, location.href)) : null;
      if (!response || !response.ok || !/^image\/png/.test(response.headers.get('Content-Type'))) missing.push(address || '(none)');
    }
    return {
      manifest, missing,
      description: content('meta[name="description"]'),
      ogTitle: content('meta[property="og:title"]'),
      ogDescription: content('meta[property="og:description"]'),
      card: content('meta[name="twitter:card"]'),
    };
  });
  expect(head.manifest, 'the page names no manifest');
  expect(head.manifest.name === 'ZEM' && head.manifest.short_name === 'ZEM', 'the manifest does not name ZEM');
  expect(['fullscreen', 'standalone'].includes(head.manifest.display), `the manifest's display is ${head.manifest.display}`);
  expect(/^#[0-9a-f]{6}$/i.test(head.manifest.background_color) && /^#[0-9a-f]{6}$/i.test(head.manifest.theme_color),
    'the manifest lacks its colours');
  expect(head.manifest.icons.length > 0, 'the manifest names no icons');
  expect(head.missing.length === 0, `the page names pictures that are not there: ${head.missing.join(', ')}`);
  expect(head.description.length > 50, 'no meta description');
  expect(head.ogTitle === 'ZEM' && head.ogDescription && head.card === 'summary_large_image', 'the preview tags are incomplete');
  const still = fs.readFileSync(path.join(siteDir, 'zem-preview.png'));
  expect(still.readUInt32BE(16) >= 600 && still.readUInt32BE(20) >= 300, 'the preview still is too small for a card');

  // The worker has cached the site under the release's version.
  await waitUntil('no service worker became active', 30, () => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return !!(registration && registration.active && registration.active.state === 'activated');
  }));
  const cached = await page.evaluate(async () => {
    const names = await caches.keys();
    const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname) : [];
    return { names, files };
  });
  expect(cached.names.length === 1 && /^zem-\d+\.\d+\.\d+$/.test(cached.names[0]),
    `the caches are ${JSON.stringify(cached.names)}, not one named by the version`);
  for (const file of ['/index.html', '/zem.js', '/zem.wasm', '/zem-page.js', '/zem-audio.js'])
    expect(cached.files.includes(file), `${file} is not cached`);

  // The second visit, with the network gone.
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  await context.setOffline(true);
  await page.reload();
  await waitForQuestion(page);
  expect(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the offline visit is not served by the worker');
  await page.click('#answer-no');
  await waitUntil('the show did not run offline', 60, async () => (await frameCount(page)) > 30);
  expect((await statusText(page)) === '', 'the show ended offline');
  // The folder's own address, as a visitor types it, opens offline too.
  await page.goto(`${base}/?test`);
  await waitForQuestion(page);
  await context.close();
});

test('On a phone: the question by touch, the stage letterboxed whole, sound from the tap, a tap ends the show', async () => {
  // A browser that starts sound only from a gesture, as a phone's does.
  const browser = await launch({ autoplay: false });
  const server = await serve();
  try {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    page.on('pageerror', (e) => console.log(`  page error: ${e.message}`));
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html?test`);
    await waitForQuestion(page);
    const panel = await page.evaluate(() => document.getElementById('question').getBoundingClientRect().toJSON());
    expect(panel.left >= 0 && panel.right <= 390, `the question is cut off: ${JSON.stringify(panel)}`);

    await page.tap('#answer-no');
    await waitUntil('the show did not start from the tap', 30, async () => (await frameCount(page)) > 10);
    const sound = await page.evaluate(() => Module.zem.sound.describe());
    await waitUntil(`no sound after the tap: ${JSON.stringify(sound)}`, 30,
      () => page.evaluate(() => Module.zem.sound.describe().state === 'running'));
    const box = await page.evaluate(() => document.getElementById('stage').getBoundingClientRect().toJSON());
    const within = box.left >= 0 && box.top >= 0 && box.right <= 390.5 && box.bottom <= 844.5;
    expect(within && Math.abs(box.width - 390) < 1, `the stage is not whole across the screen: ${JSON.stringify(box)}`);
    expect(Math.abs(box.width / box.height - 4 / 3) < 0.01, `the stage's aspect is lost: ${JSON.stringify(box)}`);
    expect(Math.abs(box.top - (844 - box.bottom)) < 1, `the stage is not centred: ${JSON.stringify(box)}`);

    await page.tap('#stage');
    await waitUntil('a tap did not end the show', 60, async () => (await statusText(page)) === 'The intro has ended.');
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
});

// A screen faster than the show's 60 updates a second (here a browser whose
// frames are not held to any display's rate): many frames run no update, and
// a key let go within one of them must still reach the show.
test('On a screen faster than the show, Escape pressed and let go at once ends it', async () => {
  const browser = await launch({ args: ['--disable-frame-rate-limit', '--disable-gpu-vsync'] });
  const server = await serve();
  try {
    const page = await openPage(browser, `http://127.0.0.1:${server.address().port}`);
    await waitForQuestion(page);
    await page.click('#answer-no');
    await waitUntil('the show did not start', 30, async () => (await frameCount(page)) > 10);
    // A press the show saw ends it within a few frames; one it missed
    // leaves it running, and the next press tries again.
    const ended = async () => (await statusText(page)) === 'The intro has ended.';
    let presses = 0;
    while (!(await ended()) && presses < 10) {
      const before = await frameCount(page);
      await page.keyboard.press('Escape');
      presses += 1;
      await waitUntil('no frames were drawn after Escape', 30,
        async () => (await ended()) || (await frameCount(page)) > before + 30, 20);
    }
    expect(await ended(), `the show did not end after ${presses} presses of Escape`);
    expect(presses === 1, `Escape pressed and let go at once was missed: the show ended after ${presses} presses`);
    const gaps = await page.evaluate(() => {
      const t = Module.zem.frameTimes;
      return t.slice(1).map((x, i) => x - t[i]);
    });
    if (!gaps.some((g) => g < 1000 / 60 / 2))
      couldNotSee('no frame came in under half an update: the browser kept its frames to the display\'s rate');
    await page.close();
  } finally {
    await browser.close();
    server.close();
  }
});

// The axe-core audit of what the page shows; the violations as one line each.
async function accessibilityViolations(page) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  return page.evaluate(async () => {
    const result = await axe.run(document);
    return result.violations.map((v) => `${v.id} (${v.nodes.length}): ${v.help}`);
  });
}

test('The question and the show have no accessibility violations (axe-core)', async (browser, base) => {
  const page = await openPage(browser, base);
  await waitForQuestion(page);
  const atQuestion = await accessibilityViolations(page);
  expect(atQuestion.length === 0, `at the question: ${atQuestion.join('; ')}`);
  await page.click('#answer-no');
  await waitUntil('the show did not start', 30, async () => (await frameCount(page)) > 10);
  const inShow = await accessibilityViolations(page);
  expect(inShow.length === 0, `during the show: ${inShow.join('; ')}`);
  await holdKey(page, 'Escape');
  await waitUntil('the page never said the intro ended', 60, async () => (await statusText(page)) === 'The intro has ended.');
  const atEnd = await accessibilityViolations(page);
  expect(atEnd.length === 0, `on the closing page: ${atEnd.join('; ')}`);
  await page.close();
});

// ---------------------------------------------------------------------------
// Benchmark
// ---------------------------------------------------------------------------

// Click to the first frame that show_frame_check.py judges as the opening,
// in a page of its own: its first frames are read back as they are drawn
// (asked for before the click, so the first asked is the first drawn), and
// each is timed when the page has it, its drawing finished. Returns the
// milliseconds and the frame's number, or null when none of them showed the
// opening.
async function clickToOpening(browser, base) {
  const Looked = 4;
  const page = await openPage(browser, base);
  await waitForQuestion(page);
  const frames = [];
  for (let i = 0; i < Looked; ++i) frames.push(snap(page, `first${i}`));
  await page.click('#answer-no');
  const ppms = await Promise.all(frames);
  const times = await page.evaluate((n) => Module.zem.frameTimes.slice(0, n).map((t) => t - Module.zemPage.timing.answered), Looked);
  await page.close();
  const first = ppms.findIndex((ppm) => judge('opening', ppm));
  return first < 0 ? null : { ms: times[first], frame: first };
}

async function runBenchmark(browser, base) {
  for (const name of ['zem.wasm', 'zem.js']) {
    const data = fs.readFileSync(path.join(siteDir, name));
    console.log(`${name}: ${data.length} bytes, ${zlib.gzipSync(data, { level: 9 }).length} gzip -9, ` +
      `${zlib.brotliCompressSync(data).length} brotli`);
  }
  const opening = await clickToOpening(browser, base);
  if (!opening) throw new Error('none of the first frames showed the opening');
  console.log(`click to first opening frame: ${opening.ms.toFixed(1)} ms (frame ${opening.frame + 1}, read back)`);
  const page = await openPage(browser, base);
  await waitForQuestion(page);
  await page.click('#answer-no');
  // One page cycle: the opening, the reveal and the first cycle of pages,
  // measured over 75 seconds of the page's clock (a measuring window, not a
  // wait for something to happen).
  await sleep(75000);
  const figures = await page.evaluate(() => {
    const times = Module.zem.frameTimes.slice();
    const steps = [];
    for (let i = 1; i < times.length; ++i) steps.push(times[i] - times[i - 1]);
    steps.sort((a, b) => a - b);
    const at = (q) => steps[Math.min(steps.length - 1, Math.floor(q * steps.length))];
    return { first: times[0] - Module.zemPage.timing.answered, frames: times.length, median: at(0.5), p99: at(0.99) };
  });
  console.log(`click to first frame: ${figures.first.toFixed(1)} ms`);
  console.log(`frames: ${figures.frames}, frame time median ${figures.median.toFixed(2)} ms, ` +
    `99th percentile ${figures.p99.toFixed(2)} ms`);
  await page.close();
}

// ---------------------------------------------------------------------------

(async () => {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  let failed = 0, skipped = 0;
  try {
    if (benchmark) {
      await runBenchmark(browser, base);
    } else {
      const only = process.env.ZEM_WEB_TEST;
      for (const c of cases) {
        if (only && !c.name.includes(only)) continue;
        const started = Date.now();
        notSeen = [];
        try {
          await c.run(browser, base);
          const took = `(${((Date.now() - started) / 1000).toFixed(1)} s)`;
          if (notSeen.length) {
            skipped += 1;
            console.log(`skip  ${c.name} ${took}: ${notSeen.join('; ')}`);
          } else {
            console.log(`ok    ${c.name} ${took}`);
          }
        } catch (e) {
          failed += 1;
          console.log(`FAIL  ${c.name}: ${e.message}`);
        }
      }
    }
  } finally {
    await browser.close();
    server.close();
    // ZEM_WEB_KEEP=1 keeps the last screenshots for a look.
    if (process.env.ZEM_WEB_KEEP) console.log(`screenshots kept in ${work}`);
    else fs.rmSync(work, { recursive: true, force: true });
  }
  if (skipped) console.log(`${skipped} case(s) skipped: they could not see all they look at`);
  process.exit(failed ? 1 : 0);
})();
