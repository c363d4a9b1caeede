// The page's sound while its main thread is blocked: the loss tune of a conceded practice
// level (1.25 s), recorded where it leaves for the speakers (a recording worklet put between
// the page's audio and the context's destination, so on the audio thread, after the page's
// own player), with the main thread blocked for so many milliseconds from the tune's
// hand-over on. Prints, for the AudioWorklet and for the ScriptProcessorNode fallback, the
// silence inside the tune (all of it, and the longest stretch) and how much longer it lasted
// than its notes (less: notes lost). Then the CPU of all the browser's processes while the
// title screen waits, before any key and after a key that started the audio, for each path.
//   scripts/web_test_setup.sh; ./web (Ctrl+C once it serves)
//   node bench/web_sound_bench.mjs [BLOCK_MS...]
import { launch, serve, within } from "../tests/web/browser.mjs";
import { cpuPercent } from "./browser_cpu.mjs";

const root = process.env.KELMO_WEB_ROOT ?? new URL("../build/web/page", import.meta.url).pathname;
const blocks = process.argv.slice(2).map(Number);
if (!blocks.length) blocks.push(0, 200, 600);

// Runs in the page before its scripts: every audio context's destination becomes a bus that
// goes through a recording worklet to the real one.
function recordOutput(withoutWorklet) {
  const worklet = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, "audioWorklet").get;
  if (withoutWorklet) delete BaseAudioContext.prototype.audioWorklet;
  window.recorded = [];
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      const out = this.destination, bus = this.createGain();
      Object.defineProperty(this, "destination", { value: bus });
      const code = `registerProcessor("recorder", class extends AudioWorkletProcessor {
        process(inputs, outputs) {
          const a = inputs[0][0];
          this.port.postMessage(a ? a.slice() : new Float32Array(128));
          return true;
        }
      });`;
      const url = URL.createObjectURL(new Blob([code], { type: "text/javascript" }));
      worklet.call(this).addModule(url).then(() => {
        const node = new AudioWorkletNode(this, "recorder", { numberOfInputs: 1, channelCount: 1 });
        node.port.onmessage = (e) => window.recorded.push(e.data);
        bus.connect(node);
        node.connect(out);
      });
    }
  };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const cpuOver = (pid, seconds) => cpuPercent(pid, () => sleep(seconds * 1000));

const server = await serve(root);
const browser = await launch();
console.log("| main thread blocked | path | silence inside the tune | longest | " +
            "longer than its notes |");
console.log("|---|---|---|---|---|");
try {
  for (const blockMs of blocks) {
    for (const path of ["worklet", "script"]) {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(recordOutput, path === "script");
      await page.goto(server.url, { waitUntil: "load" });
      await page.evaluate(() => window.kelmo.ready);
      await page.keyboard.press("c");
      await within(20, () => page.evaluate(() => window.kelmo.screen()[393 * 640 + 320] === 14));
      const from = await page.evaluate(() => {
        window.recorded.length = 0;
        return window.kelmo.notes.length;
      });
      await page.keyboard.press("c");
      await page.evaluate(async (count, ms) => {
        while (window.kelmo.notes.length <= count) await new Promise((r) => setTimeout(r, 1));
        for (const end = performance.now() + ms; performance.now() < end;);
      }, from, blockMs);
      await new Promise((r) => setTimeout(r, 3000 + blockMs));
      const r = await page.evaluate((first) => {
        const s = [];
        for (const b of window.recorded) s.push(...b);
        const notes = window.kelmo.notes.slice(first).flat();
        const seconds = notes.reduce((t, [, x]) => t + x, 0);
        return { s, rate: window.kelmo.heard().rate, seconds };
      }, from);
      await page.close();
      const { s, rate } = r;
      let first = s.findIndex((v) => v !== 0), last = s.length - 1;
      while (last > first && s[last] === 0) --last;
      let silent = 0, longest = 0, run = 0;
      for (let i = first; i <= last; ++i) {
        run = s[i] === 0 ? run + 1 : 0;
        if (run > 1) {
          silent += run === 2 ? 2 : 1;
          longest = Math.max(longest, run);
        }
      }
      const ms = (n) => `${(1000 * n / rate).toFixed(1)} ms`;
      const over = Math.round(10000 * ((last - first + 2) / rate - r.seconds)) / 10 || 0;
      console.log(`| ${blockMs} ms | ${path} | ${ms(silent)} | ${ms(longest)} | ` +
                  `${over.toFixed(1)} ms |`);
    }
  }
  console.log();
  const pid = browser.process().pid;
  for (const path of ["worklet", "script"]) {
    const page = await browser.newPage();
    if (path === "script")
      await page.evaluateOnNewDocument(() => { delete BaseAudioContext.prototype.audioWorklet; });
    await page.goto(server.url, { waitUntil: "load" });
    await page.evaluate(() => window.kelmo.ready);
    await sleep(2000);
    const before = await cpuOver(pid, 10);
    await page.keyboard.press("Shift");  // a gesture the game ignores: the audio starts
    await sleep(3000);
    const after = await cpuOver(pid, 10);
    console.log(`CPU of the browser's processes, title screen waiting (${path} path): ` +
                `${before.toFixed(2)} % of one core before any key, ` +
                `${after.toFixed(2)} % after one (10 s each)`);
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
