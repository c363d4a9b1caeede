// The page's sound in headless chromium, tapped where the page hands its samples to the audio
// output: after a real key press, a refused turn's tone and a conceded level's tune play as
// the game hands them over, note for note at their pitches and lengths, their edges ramped and
// without a gap, through the AudioWorklet (also while the main thread is blocked) and through
// the ScriptProcessorNode kept for pages without one. A page without a key press or a click
// stays silent and the game goes on all the same.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { launch, scratch, serve, shootCanvas, textAt, textRows, within } from "./browser.mjs";

let server, browser, work;

before(async () => {
  work = scratch();
  server = await serve(process.env.KELMO_WEB_ROOT);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  work?.remove();
});

// A fresh page with the game started; `prepare` runs in it before its scripts.
async function open(prepare) {
  const page = await browser.newPage();
  page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.goto(server.url, { waitUntil: "load" });
  await page.evaluate(() => window.kelmo.ready);
  return page;
}

// The snake of a practice level stands under the start bar: its yellow column up from the
// bottom, read from the colour numbers the page drew.
async function underStartBar(page) {
  const ok = await within(20, () => page.evaluate(() => {
    const screen = window.kelmo.screen();
    for (let y = 374; y <= 393; ++y) if (screen[y * 640 + 320] !== 14) return false;
    return true;
  }));
  assert.ok(ok, "the snake does not stand under the start bar");
}

// A key handed straight to the program, with no event of the page: no gesture.
async function programKey(page, code, key) {
  await page.evaluate((c, k) => {
    const types = ["string", "string", "number", "number"];
    for (const down of [1, 0]) window.Module.ccall("kelmo_key", null, types, [c, k, 0, down]);
  }, code, key);
}

const samplesOf = (notes, rate) =>
  notes.reduce((n, [, seconds]) => n + Math.round(seconds * rate), 0);

// Waits until `count` hand-overs from hand-over `from` on have been made and the page has
// played at least their length since its sound began, then a tenth of a second of silence;
// gives those hand-overs and what the page played.
async function playedSince(page, from, count) {
  const done = await within(20, () => page.evaluate((first, n) => {
    const given = window.kelmo.notes.slice(first), { rate, samples } = window.kelmo.heard();
    const onset = samples.findIndex((v) => v !== 0);
    if (given.length < n || onset < 0) return false;
    let length = 0;
    for (const notes of given)
      for (const [, seconds] of notes) length += Math.round(seconds * rate);
    let end = samples.length;
    while (end > onset && samples[end - 1] === 0) --end;
    // Where the sound starts at phase 0 its first sample is 0, and its last is 0 anyway.
    return end - onset >= length - 2 && samples.length - end >= rate / 10;
  }, from, count));
  assert.ok(done, "the page did not play the notes handed over");
  return page.evaluate(
      (first) => ({ handOvers: window.kelmo.notes.slice(first), ...window.kelmo.heard() }), from);
}

// Rising zero crossings of `s` in [from, to), at the fraction of a sample where they fall; a
// fall to silence is none.
function risingCrossings(s, from, to) {
  const at = [];
  for (let i = Math.max(from, 1); i < to; ++i)
    if (s[i - 1] < 0 && (s[i] > 0 || (s[i] === 0 && s[i + 1] > 0)))
      at.push(i - 1 + s[i - 1] / (s[i - 1] - s[i]));
  return at;
}

// What the page played is the hand-overs in order, each a sound of its notes one after
// another: each note at its pitch for its length in samples, never silent inside. A sound
// fades in from silence and out into it over the wave's ramp; one handed over before the last
// has ended may also follow it at once, without the ramps.
function expectNotes({ handOvers, rate, samples: s }) {
  const sounding = ([hertz]) => hertz > 0 && hertz < rate / 2;
  const peak = s.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
  const fade = Math.round(0.002 * rate);
  const ramp = (at, step, what) => {
    for (let k = 0; k < fade; ++k) {
      const v = s[at + step * k], allowed = peak * (k + 1) / fade + 1e-6;
      assert.ok(Math.abs(v) <= allowed, `${what}: sample ${k} of the ramp, ${v}, over ${allowed}`);
    }
  };
  let end = 0;
  handOvers.forEach((notes, h) => {
    assert.ok(notes.some(sounding), `hand-over ${h}: no sounding note`);
    // A faded sound's last sample is 0; a sound that goes on is not (but by a rare chance).
    let start = end;
    if (h === 0 || s[end - 1] === 0) {
      if (h > 0) ramp(end - 1, -1, `the end of hand-over ${h - 1}`);
      while (start < s.length && s[start] === 0) ++start;
      // The first sample of a fade-in is at most a step of it; where the wave's phase is 0 it
      // is 0 and the next one is two steps.
      if (Math.abs(s[start]) > 1.5 * peak / fade) start -= 1;
      assert.ok(start >= 0 && start < s.length, `hand-over ${h}: its sound's start is missing`);
      ramp(start, 1, `the start of hand-over ${h}`);
    }
    end = start + samplesOf(notes, rate);
    assert.ok(end <= s.length, `hand-over ${h}: the sound is cut short`);

    let at = start;
    notes.forEach(([hertz, seconds], i) => {
      const to = at + Math.round(seconds * rate);
      if (sounding([hertz])) {
        const up = risingCrossings(s, at, to);
        assert.ok(up.length >= 3, `hand-over ${h}, note ${i} (${hertz} Hz): ${up.length} periods`);
        const heardHertz = rate * (up.length - 1) / (up[up.length - 1] - up[0]);
        assert.ok(Math.abs(heardHertz / hertz - 1) < 0.005,
                  `hand-over ${h}, note ${i}: ${heardHertz} Hz for ${hertz}`);
      } else {
        assert.ok(s.slice(at, to).every((v) => v === 0), `hand-over ${h}: rest ${i} is not silent`);
      }
      at = to;
    });
    // Inside a sound a wave at these pitches is 0 at most at a single sample of a crossing.
    for (let i = start + 2; i < end - 1; ++i)
      assert.ok(s[i] !== 0 || s[i - 1] !== 0, `hand-over ${h}: a gap at sample ${i - start}`);
  });
  ramp(end - 1, -1, "the end of the last hand-over");
  assert.ok(s.slice(end).every((v) => v === 0), "sound after the last hand-over");
}

// With nothing to play the audio goes quiet (its context suspended), costing next to nothing.
async function expectQuiet(page, what) {
  assert.ok(await within(10, () => page.evaluate(() => !window.kelmo.heard().playing)), what);
}

// From the title screen, after a real key press (a gesture): a practice level, where a turn
// into the start bar is refused with a tone and the level is conceded, lost with a tune;
// while `blockMs` the main thread is blocked from the tune's hand-over on. Gives what the page
// played from the tone on.
async function toneAndTune(page, blockMs) {
  await page.keyboard.press("c");
  await underStartBar(page);
  await expectQuiet(page, "the audio runs with nothing played yet");
  const from = await page.evaluate(() => {
    window.kelmo.listen(48000 * 8);
    return window.kelmo.notes.length;
  });
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("c");
  if (blockMs) {
    await page.evaluate(async (count, ms) => {
      while (window.kelmo.notes.length < count) await new Promise((r) => setTimeout(r, 1));
      for (const end = performance.now() + ms; performance.now() < end;);
    }, from + 2, blockMs);
  }
  return playedSince(page, from, 2);
}

const paths = [
  { path: "worklet", blockMs: 600 },
  // A page that is not a secure context has no AudioWorklet.
  { path: "script", prepare: () => { delete BaseAudioContext.prototype.audioWorklet; } },
];
for (const { path, prepare, blockMs } of paths) {
  test(`the tone and the tune play as handed over, through the ${path} path` +
       (blockMs ? ", the main thread blocked" : ""), async () => {
    const page = await open(prepare);
    try {
      const played = await toneAndTune(page, blockMs);
      assert.equal(played.path, path);
      expectNotes(played);
      await expectQuiet(page, "the audio still runs with nothing more to play");
    } finally {
      await page.close();
    }
  });
}

test("no sound before the first key press or click, the game going on without it", async () => {
  const page = await open();
  try {
    await programKey(page, "KeyC", "c");
    await underStartBar(page);
    await programKey(page, "KeyC", "c");
    assert.ok(await within(10, () => page.evaluate(() => window.kelmo.notes.length > 0)),
              "the game handed over no notes");
    const file = join(work.dir, "title.xwd");
    const back = await within(15, async () => {
      await shootCanvas(page, file, "#screen");
      return textAt(textRows(file), 17, 31, 18) === "Select Game Option";
    });
    assert.ok(back, "the title screen did not come back after the lost level");
    assert.equal((await page.evaluate(() => window.kelmo.heard())).path, "",
                 "the audio started without a gesture");
    // The notes of before are not played late: the first gesture's sound is its own.
    expectNotes(await toneAndTune(page));
  } finally {
    await page.close();
  }
});
