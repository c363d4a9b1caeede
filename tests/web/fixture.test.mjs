// The harness proven on a page of our own: a canvas of known colour numbers drawn by the
// game's Video, read back from chromium's screenshots at the page's whole scale, and real key
// presses reaching the page.
import assert from "node:assert/strict";
import { copyFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { launch, pixelCounts, scratch, serve, shootCanvas, textAt, textRows } from "./browser.mjs";

const red55 = "da0000", lightRed = "ff5555", white = "ffffff", yellow = "ffff55", black = "000000";
let server, browser, page, work;

before(async () => {
  work = scratch();
  copyFileSync(new URL("fixture/index.html", import.meta.url), join(work.dir, "index.html"));
  copyFileSync(process.env.KELMO_WEB_FIXTURE_SURFACE, join(work.dir, "surface.js"));
  server = await serve(work.dir);
  browser = await launch();
  page = await browser.newPage();
  await page.goto(server.url, { waitUntil: "load" });
});

after(async () => {
  await browser?.close();
  await server?.close();
  work?.remove();
});

const shot = () => join(work.dir, "shot.xwd");

test("the canvas shows at the largest whole scale, centred", async () => {
  const { scale, box } = await shootCanvas(page, shot());
  assert.equal(scale, 2);
  assert.deepEqual([box.x, box.y], [(1600 - 1280) / 2, (1200 - 960) / 2]);
});

test("texts read back at their rows and columns", async () => {
  await shootCanvas(page, shot());
  const rows = textRows(shot());
  const cases = [
    [6, 36, " KELMO  "],
    [19, 27, "A - 1 Player"],
    [29, 19, "Press a letter to choose an option"],
  ];
  for (const [row, column, text] of cases)
    assert.equal(textAt(rows, row, column, text.length), text, `row ${row}, column ${column}`);
  assert.equal(textAt(rows, 12, 2, 78), " ".repeat(78), "a blank row inside the frame");
});

test("lines and boxes read back in the palette's colours", async () => {
  await shootCanvas(page, shot());
  const cases = [
    ["left frame line", lightRed, 1, 1, 1, 395],
    ["bottom frame line", lightRed, 1, 395, 639, 395],
    ["top frame line left of the window", lightRed, 1, 1, 275, 1],
    ["window", white, 276, 1, 364, 1],
    ["box in a changed palette entry", red55, 286, 370, 354, 373],
    ["inside the frame", black, 2, 2, 638, 80],
  ];
  const counts = pixelCounts(shot(), ...cases.map(([, ...rect]) => rect));
  cases.forEach(([what], i) => {
    assert.equal(counts[i].matching, counts[i].total, `${what}: commonest ${counts[i].commonest}`);
  });
});

test("a real arrow key draws the turn; P blacks the screen", async () => {
  const row374 = [yellow, 2, 374, 319, 374];
  await shootCanvas(page, shot());
  assert.equal(pixelCounts(shot(), row374)[0].matching, 0);
  await page.keyboard.press("ArrowLeft");
  await shootCanvas(page, shot());
  assert.equal(pixelCounts(shot(), row374)[0].matching, 20);
  await page.keyboard.press("p");
  await shootCanvas(page, shot());
  const [all] = pixelCounts(shot(), [black, 0, 0, 639, 479]);
  assert.equal(all.matching, all.total);
});
