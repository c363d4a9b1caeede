// The page's waits that change the screen by themselves, beside the title screen's key wait
// and an empty page: the CPU of all the browser's processes, and the page's presents and
// sleeps a second, in the instructions' animated "Spacebar - Continue" prompt (D, C from the
// title screen) and in a line entry, its cursor blinking (the description of a game saved after
// the challenge stage of a saved game at level 10, whose 30 s run out first). Each wait is
// measured once the page no longer listens for game controllers (20 s after the last key),
// which would cost the browser as much as the wait itself.
//   scripts/web_build.sh 6; cmake --build build/test --target kelmo_xwd_text
//   KELMO_XWD_TEXT=build/test/tests/window/kelmo_xwd_text taskset -c 10-12 node bench/web_prompt_bench.mjs [SECONDS]
import { cpuPercent } from "./browser_cpu.mjs";
import { canvasReader, launch, scratch, serve, within } from "../tests/web/browser.mjs";
import { toDescriptionEntry } from "../tests/web/page_game.mjs";

const root = process.env.KELMO_WEB_BUILD ?? new URL("../build/web", import.meta.url).pathname;
const seconds = Number(process.argv[2] ?? 10);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const work = scratch();
const server = await serve(root);
const browser = await launch();
const pid = browser.process().pid;
const page = await browser.newPage();
const { expectTexts } = canvasReader(page, work.dir);

await page.goto("about:blank");
await sleep(2000);
const blank = await cpuPercent(pid, () => sleep(seconds * 1000));
console.log(`empty page: ${blank.toFixed(2)} % of one core (${seconds} s)`);

await page.goto(server.url + "page/", { waitUntil: "load" });
await page.evaluate(() => window.kelmo.ready);
await expectTexts([[29, 19, "Press a letter to choose an option"]], 30);

// The CPU over the window, and the page's counts a second over it.
async function measure(what) {
  if (await page.evaluate(() => typeof window.kelmo.padListening === "function"))
    await within(60, () => page.evaluate(() => !window.kelmo.padListening()));
  await sleep(1000);
  const counts = () => page.evaluate(() => ({ ...window.kelmo.stats }));
  const c0 = await counts(), t0 = performance.now();
  const cpu = await cpuPercent(pid, () => sleep(seconds * 1000));
  const c1 = await counts(), wall = (performance.now() - t0) / 1000;
  const rate = (k) => (c1[k] === undefined ? "-" : ((c1[k] - c0[k]) / wall).toFixed(1));
  console.log(`${what}: ${cpu.toFixed(2)} % of one core (${seconds} s), ` +
              `${rate("presents")} presents, ${rate("draws")} rectangles, ${rate("sleeps")} sleeps a second`);
}

await measure("title screen waiting");

await page.keyboard.press("d");
await expectTexts([[17, 29, "Select Utility Option"]]);
await page.keyboard.press("c");
await expectTexts([[29, 30, "Spacebar - Continue"]]);
await measure("instructions, the animated continue prompt");
for (let i = 0; i < 5; ++i) {
  await page.keyboard.press("Space");
  await sleep(300);
}
await expectTexts([[29, 19, "Press a letter to choose an option"]]);

await toDescriptionEntry(page, expectTexts, 90);
if (!(await within(5, () => page.evaluate(() => window.kelmo.inLineEntry())))) throw new Error("no line entry");
await measure("line entry, its cursor blinking");

await browser.close();
await server.close();
work.remove();
