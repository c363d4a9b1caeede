// The page in headless chromium: the time from navigation to the title screen, the CPU of
// all the browser's processes while the title screen waits (also on a phone, with the touch
// controls shown) and during a practice level with
// the snake kept running, the modelled clock against the wall clock there, the snake's speed
// in pixels a second on the page against the model (the corridor of snake_speed_bench, in
// build/web/snake/), and the gzip size of kelmo.wasm + kelmo.js (named by their hash). The
// page is build/web/page/, its service worker installed as on a first visit.
//   scripts/web_test_setup.sh; ./web (Ctrl+C once it serves); cmake --build build/test
//   KELMO_XWD_TEXT=build/test/tests/window/kelmo_xwd_text node bench/web_page_bench.mjs [SECONDS]
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { cpuPercent } from "./browser_cpu.mjs";
import { launch, scratch, serve, shootCanvas, textAt, textRows, within } from "../tests/web/browser.mjs";

// The build directory, which holds the page (page/) and the corridor's (snake/).
const root = process.env.KELMO_WEB_BUILD ?? new URL("../build/web", import.meta.url).pathname;
const seconds = Number(process.argv[2] ?? 10);


const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const work = scratch();
const server = await serve(root);
const browser = await launch();
const pid = browser.process().pid;
const page = await browser.newPage();
const shot = join(work.dir, "shot.xwd");

// What the headless browser takes of itself, on an empty page.
await page.goto("about:blank");
await sleep(2000);
const blank = await cpuPercent(pid, () => sleep(seconds * 1000));
console.log(`CPU of the browser's processes, empty page: ${blank.toFixed(2)} % of one core (${seconds} s)`);

const t0 = performance.now();
await page.goto(server.url + "page/", { waitUntil: "load" });
const title = await within(30, async () => {
  await shootCanvas(page, shot, "#screen");
  return textAt(textRows(shot), 29, 19, 34) === "Press a letter to choose an option";
});
if (!title) throw new Error("no title screen");
const toTitle = performance.now() - t0;
console.log(`navigation to the title screen: ${toTitle.toFixed(0)} ms (read back from screenshots)`);

await sleep(2000);
const idle = await cpuPercent(pid, () => sleep(seconds * 1000));
console.log(`CPU of the browser's processes, title screen waiting: ${idle.toFixed(2)} % of one core (${seconds} s; target under 3 %)`);

// The same wait on a phone (touch emulated, 390x844 at 3 device pixels a CSS pixel): the touch
// controls shown around the canvas, the picture at a scale that is no whole number.
{
  await page.goto("about:blank");
  const phone = await browser.newPage();
  await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await phone.goto(server.url, { waitUntil: "load" });
  await phone.evaluate(() => window.kelmo.ready);
  if (!(await phone.evaluate(() => window.kelmo.touch()))) throw new Error("no touch controls on the phone");
  await sleep(4000);
  const touchIdle = await cpuPercent(pid, () => sleep(seconds * 1000));
  console.log(`CPU of the browser's processes, title screen waiting on a phone with the touch controls: ${touchIdle.toFixed(2)} % of one core (${seconds} s; target under 3 %)`);
  await phone.close();
  // In front again: a page out of sight holds its program.
  await page.bringToFront();
  await page.goto(server.url, { waitUntil: "load" });
  await page.evaluate(() => window.kelmo.ready);
  await sleep(2000);
}

// The page listens for game controllers for a while after the player's last key (the browser
// then looks for them itself); past that, and with a pad connected (scripted, as in
// tests/web/pad.test.mjs, at rest). A page without pads (an older build) has neither.
if (await page.evaluate(() => typeof window.kelmo.padListening === "function")) {
  await within(60, () => page.evaluate(() => !window.kelmo.padListening()));
  await sleep(1000);
  const unheeded = await cpuPercent(pid, () => sleep(seconds * 1000));
  console.log(`CPU of the browser's processes, title screen waiting, no longer listening for pads: ${unheeded.toFixed(2)} % of one core (${seconds} s)`);
  await page.keyboard.press("Shift");  // types nothing; the page listens again
  await page.evaluate(() => {
    const pad = { index: 0, id: "bench pad", connected: true, mapping: "standard", axes: [0, 0, 0, 0],
                  buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    navigator.getGamepads = () => [pad, null, null, null];
    const e = new Event("gamepadconnected");
    Object.defineProperty(e, "gamepad", { value: pad });
    window.dispatchEvent(e);
  });
  await sleep(3000);  // past the pad's busy while
  const looks0 = await page.evaluate(() => window.kelmo.stats.padLooks);
  const withPad = await cpuPercent(pid, () => sleep(seconds * 1000));
  const looks = (await page.evaluate(() => window.kelmo.stats.padLooks)) - looks0;
  console.log(`CPU of the browser's processes, title screen waiting, a pad connected: ${withPad.toFixed(2)} % of one core (${seconds} s, ${(looks / seconds).toFixed(1)} looks at the pad a second)`);
  await page.evaluate(() => {
    const e = new Event("gamepaddisconnected");
    Object.defineProperty(e, "gamepad", { value: navigator.getGamepads()[0] });
    window.dispatchEvent(e);
  });
}

// A practice level; a turn every half second keeps the snake on the move. Once with the
// game's sound turned off (S, while the snake stands under the start bar), once with it on:
// a refused turn has its tone, and a running audio context costs the browser's audio threads.
const turns = ["ArrowLeft", "ArrowUp", "ArrowRight", "ArrowUp"];
let n = 0;
async function snakeRunning(soundOff) {
  await page.keyboard.press("c");
  await sleep(5000);
  if (soundOff) await page.keyboard.press("s");
  return cpuPercent(pid, async () => {
    const end = performance.now() + seconds * 1000;
    while (performance.now() < end) {
      await page.keyboard.press(turns[n++ % turns.length]);
      await sleep(500);
    }
  });
}
const quiet = await snakeRunning(true);
console.log(`CPU of the browser's processes, snake running, the game's sound off: ${quiet.toFixed(2)} % of one core (${seconds} s; target under 8 %)`);
await page.reload({ waitUntil: "load" });
await page.evaluate(() => window.kelmo.ready);
await sleep(2000);
const running = await snakeRunning(false);
console.log(`CPU of the browser's processes, snake running with its sounds: ${running.toFixed(2)} % of one core (${seconds} s; target under 8 %)`);

// The modelled clock against the wall clock over the window, keys pressed all the while.
const clocks = async () => ({ model: await page.evaluate(() => window.kelmo.model()), wall: performance.now() / 1000 });
const first = await clocks();
const end = performance.now() + seconds * 1000;
while (performance.now() < end) {
  await page.keyboard.press(turns[n++ % turns.length]);
  await sleep(20);
}
const last = await clocks();
const pace = (last.model - first.model) / (last.wall - first.wall);
console.log(`modelled seconds a wall second during the level: ${pace.toFixed(4)} (over ${(last.wall - first.wall).toFixed(1)} s; target within 2 % of 1)`);

// The snake's speed: the corridor runs of the window's snake_speed_bench, on the page
// (build/web/snake/), each line printed on the console.
const lines = [];
let corridorDone;
const finished = new Promise((r) => (corridorDone = r));
page.on("console", (m) => {
  const t = m.text();
  if (!t.startsWith("corridor ")) return;
  if (t === "corridor done") corridorDone();
  else lines.push(t.split(" "));
});
const corridorCpu = await cpuPercent(pid, async () => {
  await page.goto(server.url + "snake/", { waitUntil: "load" });
  await Promise.race([finished, sleep(120000)]);
});
if (lines.length !== 3) throw new Error("the corridor runs did not all report");
for (const [, delay, steps, wall, model, predicted, ok] of lines) {
  const speed = Number(steps) / Number(wall);
  const off = (100 * (speed - Number(predicted))) / Number(predicted);
  console.log(`snake on the page, step delay ${delay.padStart(2)}: ${speed.toFixed(1)} px/s (modelled ${(Number(steps) / Number(model)).toFixed(1)}, predicted ${Number(predicted).toFixed(1)}): off by ${off >= 0 ? "+" : ""}${off.toFixed(2)} % (target within 2 %)${ok === "ok" ? "" : "; the snake went astray"}`);
}
console.log(`CPU of the browser's processes during the corridor runs: ${corridorCpu.toFixed(2)} % of one core`);

const named = (end) => readdirSync(join(root, "page")).find((n) => /^kelmo\.[0-9a-f]+\./.test(n) && n.endsWith(end));
const gz = (name) => gzipSync(readFileSync(join(root, "page", named(name))), { level: 9 }).length;
const wasm = gz(".wasm"), js = gz(".js");
console.log(`gzip -9: kelmo.wasm ${wasm} + kelmo.js ${js} = ${wasm + js} bytes`);

await browser.close();
await server.close();
work.remove();
