// The game's page in headless chromium, played with real key presses and read back from
// screenshots of its canvas: the title screen, a practice level, a turn of the snake, the
// pause; the files kept in the browser's storage across reloads, uploaded and downloaded
// through the links; and a recording made on the page played again by the program.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { canvasReader, clickLink, launch, pixelCounts, scratch, serve, shootCanvas, textAt, within }
  from "./browser.mjs";
import { browserShows, eraseTopTen, savedGames, titleTexts, upload as uploadFile }
  from "./page_moves.mjs";

const lightRed = "ff5555", white = "ffffff", yellow = "ffff55", black = "000000";
const red55 = "da0000";
let shoot, expectTexts;
let server, browser, page, work, downloads;
const downloadNames = new Map(), completed = [];

before(async () => {
  work = scratch();
  downloads = join(work.dir, "downloads");
  mkdirSync(downloads);
  server = await serve(process.env.KELMO_WEB_ROOT);
  browser = await launch();
  page = await browser.newPage();
  ({ shoot, expectTexts } = canvasReader(page, work.dir));
  page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
  // Each download saved under its id, and taken once chromium says it is complete: chromium
  // makes the file before it writes it.
  const cdp = await page.createCDPSession();
  cdp.on("Browser.downloadWillBegin", (e) => downloadNames.set(e.guid, e.suggestedFilename));
  cdp.on("Browser.downloadProgress", (e) => {
    if (e.state === "completed") completed.push({ name: downloadNames.get(e.guid), guid: e.guid });
  });
  await cdp.send("Browser.setDownloadBehavior",
                 { behavior: "allowAndName", downloadPath: downloads, eventsEnabled: true });
  await open();
});

after(async () => {
  await browser?.close();
  await server?.close();
  work?.remove();
});

// The page loaded afresh and the game started; the canvas has the focus.
async function open(reload = false) {
  if (reload) await page.reload({ waitUntil: "load" });
  else await page.goto(server.url, { waitUntil: "load" });
  await page.evaluate(() => window.kelmo.ready);
}

// Each rectangle [what, RRGGBB, x1, y1, x2, y2] of the shot is wholly that colour.
function expectAll(shot, cases) {
  const counts = pixelCounts(shot.file, ...cases.map(([, ...rect]) => rect));
  cases.forEach(([what, colour], i) => {
    const { matching, total, commonest } = counts[i];
    assert.equal(matching, total, `${what}: ${matching} of ${total} are ${colour}, commonest ${commonest}`);
  });
}
const count = (shot, ...rect) => pixelCounts(shot.file, rect)[0].matching;

// Uploads `bytes` as `name` through the hidden file input `id`.
const upload = (id, name, bytes) => uploadFile(page, work.dir, id, name, bytes);

// A file downloaded through the link `id` as `name`, as bytes.
async function download(id, name) {
  const from = completed.length;
  await clickLink(page, id);
  const done = await within(10, () => completed.slice(from).find((d) => d.name === name));
  assert.ok(done, `nothing downloaded as ${name} by #${id}`);
  const got = readFileSync(join(downloads, done.guid));
  // The click took the focus: the keys go to the canvas again once it is clicked.
  await page.click("#screen");
  return got;
}

test("the page: title KELMO, the canvas at the largest whole scale", async () => {
  assert.equal(await page.title(), "KELMO");
  const { scale } = await shootCanvas(page, join(work.dir, "scale.xwd"), "#screen");
  assert.equal(scale, 2);
});

test("the title screen's texts at their rows and columns", async () => {
  await expectTexts(titleTexts, 20);
});

// Waiting for a key, the program sleeps until one comes (a second at a time at most) and
// draws nothing; its clock keeps up with the wall clock meanwhile.
test("the title screen waits asleep, drawing nothing", async () => {
  const look = () => page.evaluate(() => ({ ...window.kelmo.stats, model: window.kelmo.model(), wall: performance.now() / 1000 }));
  const before = await look();
  await new Promise((r) => setTimeout(r, 3000));
  const now = await look();
  const wall = now.wall - before.wall;
  assert.ok(now.sleeps - before.sleeps <= wall + 2, `${now.sleeps - before.sleeps} sleeps in ${wall.toFixed(1)} s`);
  assert.equal(now.draws, before.draws, "drawn while waiting");
  assert.ok(Math.abs(now.model - before.model - wall) < 1.1, `the clock moved ${(now.model - before.model).toFixed(2)} s in ${wall.toFixed(2)} s`);
});

// The snake stands under the start bar: the playfield drawn and its yellow column up from
// the bottom.
async function stoppedUnderBar() {
  let shot;
  const ok = await within(15, async () => {
    shot = await shoot();
    return textAt(shot.rows, 26, 1, 13) === "Time to beat:" && count(shot, yellow, 320, 374, 320, 393) === 20;
  });
  assert.ok(ok, "the snake does not stand under the start bar at 320,374");
  return shot;
}

let side = null;
test("a practice level: banner, frame, window, start bar and status bar", async () => {
  await page.keyboard.press("c");
  await expectTexts([[12, 36, "LEVEL 1"], [10, 33, "Practice  Mode"]]);
  const shot = await stoppedUnderBar();
  expectAll(shot, [
    ["left frame line", lightRed, 1, 1, 1, 395],
    ["right frame line", lightRed, 639, 1, 639, 395],
    ["bottom frame line", lightRed, 1, 395, 639, 395],
    ["top frame line left of the window", lightRed, 1, 1, 275, 1],
    ["top frame line right of the window", lightRed, 365, 1, 639, 1],
    ["window of level 1", white, 276, 1, 364, 1],
    ["start bar", red55, 286, 370, 354, 373],
  ]);
  assert.ok(count(shot, red55, 4, 4, 636, 366) > 5000, "too few red pixels of boxes");
  const status = [
    [26, 1, "Time to beat: 120"], [27, 1, "Elapsed Time:"], [28, 1, "Player: 1"],
    [26, 63, "Level: 1"], [26, 48, "Wins:   0"], [27, 48, "Losses: 0"], [28, 48, "Life:   1"],
    [29, 53, "Pause, Sound, Concede, Quit"],
  ];
  for (const [r, c, t] of status) assert.equal(textAt(shot.rows, r, c, t.length), t, `row ${r}, column ${c}`);
  // Both sides of the stop are open in the start area; the test turns to the first black one.
  if (count(shot, black, 319, 374, 319, 374) === 1) side = ["ArrowLeft", [2, 374, 319, 374]];
  else if (count(shot, black, 321, 374, 321, 374) === 1) side = ["ArrowRight", [321, 374, 638, 374]];
  assert.ok(side, "the snake is walled in at 320,374");
  assert.equal(count(shot, yellow, ...side[1]), 0, "yellow on row 374 before the turn");
});

test("an arrow key turns the snake along row 374", async () => {
  assert.ok(side, "no practice level");
  await page.keyboard.press(side[0]);
  const turned = await within(10, async () => count(await shoot(), yellow, ...side[1]) > 0);
  assert.ok(turned, `no yellow on row 374 after ${side[0]}`);
});

test("P at the next stop: the screen goes black; a key brings the level back", async () => {
  // The snake runs on along row 374 until it stops again; P waits for that stop.
  await page.keyboard.press("p");
  const black1 = await within(15, async () => {
    const shot = await shoot();
    const [all] = pixelCounts(shot.file, [black, 0, 0, 639, 479]);
    return all.matching === all.total;
  });
  assert.ok(black1, "the screen is not all black after P");
  await page.keyboard.press("Space");
  const back = await within(10, async () => count(await shoot(), lightRed, 1, 1, 1, 395) === 395);
  assert.ok(back, "the frame does not come back after the pause");
});

test("C concedes: You lose!!, then the title screen", async () => {
  await page.keyboard.press("c");
  await expectTexts([[28, 27, "You lose!!"], [27, 48, "Losses: 1"]]);
  await expectTexts(titleTexts, 20);
});

// Plays the recording `bytes` again in the program, on files in a new directory `name`;
// returns the directory. Headless, or in the window (under Xvfb, at the recorded pace) with
// `window`. The page's recording stops where it was downloaded: the replay must reach that
// cut with every heartbeat's picture as recorded, and say so alone.
function replay(bytes, name, { window = false } = {}, ...more) {
  const rec = join(work.dir, `${name}.rec`), dir = join(work.dir, name);
  writeFileSync(rec, bytes);
  mkdirSync(dir);
  const args = ["--replay", rec, "--dir", dir, ...(window ? [] : ["--headless"]), ...more];
  const run = window
    ? spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1280x1024x24", process.env.KELMO_PROGRAM, ...args],
                { encoding: "latin1", timeout: 240000, env: { ...process.env, SDL_AUDIODRIVER: "dummy" } })
    : spawnSync(process.env.KELMO_PROGRAM, args, { encoding: "latin1", timeout: 60000 });
  assert.match(run.stderr, /^kelmo: the recording was cut short at [0-9.]+ s\n$/, `status ${run.status}: ${run.stderr}`);
  return dir;
}
const haveXvfb = spawnSync("sh", ["-c", "command -v xvfb-run"]).status === 0;

const three = ["first game", "second game", "third game"];

// The saved-games browser: A (1 Player), B (Saved Game).
async function openBrowser(names) {
  await expectTexts(titleTexts, 20);
  await page.keyboard.press("a");
  await expectTexts([[19, 27, "     Select Game Type      "]]);
  await page.keyboard.press("b");
  await expectTexts(browserShows(names));
}

let afterDelete = null, deleteRecording = null;
test("three saved games uploaded stay after a reload; one deleted; two after another", async () => {
  // A good upload reloads the page with the new file once it is in the browser's storage.
  await Promise.all([
    page.waitForNavigation({ waitUntil: "load" }),
    upload("put-games-file", "three.fil", savedGames(three)),
  ]);
  await page.evaluate(() => window.kelmo.ready);
  await open(true);
  await openBrowser(three);
  await page.keyboard.press("d");
  await expectTexts([[29, 15, "Are you sure you want to delete this game?  (Y or N)"]]);
  await page.keyboard.press("y");
  await expectTexts(browserShows(three.slice(1)));
  await page.keyboard.press("r");
  await expectTexts([[19, 27, "     Select Game Type      "]]);
  deleteRecording = await download("get-recording", "kelmo-recording.txt");
  afterDelete = await download("get-games", "tolva.fil");
  assert.deepEqual(afterDelete, savedGames(three.slice(1)));
  await open(true);
  await openBrowser(three.slice(1));
  await page.keyboard.press("r");
});

test("the downloaded file is what the program writes replaying the same keys", async () => {
  assert.ok(afterDelete && deleteRecording, "no deletion on the page");
  const dir = replay(deleteRecording, "delete", {});
  assert.deepEqual(afterDelete, readFileSync(join(dir, "tolva.fil")));
});

test("a damaged upload is refused with a line; the stored file stays as it was", async () => {
  assert.ok(afterDelete, "no stored file");
  const damaged = Buffer.from(" 2 \r\nonly a description\r\n 7 \r\n", "latin1");
  await upload("put-games-file", "damaged.fil", damaged);
  await page.click("#screen");
  const said = await within(10, () => page.evaluate(() => window.kelmo.message() || false));
  assert.match(String(said), /damaged/);
  assert.deepEqual(await download("get-games", "tolva.fil"), afterDelete);
  await open(true);
  assert.deepEqual(await download("get-games", "tolva.fil"), afterDelete);
});

test("a recording made on the page ends on the same picture and files in the program, headless and in the window", async () => {
  await expectTexts(titleTexts, 20);
  // The top ten erased, which writes tolvatt.dat; then a practice level conceded at its first
  // stop.
  await eraseTopTen(page, expectTexts);
  await expectTexts(titleTexts, 20);
  await page.keyboard.press("c");
  await stoppedUnderBar();
  await page.keyboard.press("c");
  await expectTexts([[28, 27, "You lose!!"]]);
  const last = await expectTexts(titleTexts, 20);
  const recording = await download("get-recording", "kelmo-recording.txt");
  const files = {
    "tolva.fil": await download("get-games", "tolva.fil"),
    "tolvatt.dat": await download("get-top", "tolvatt.dat"),
  };
  // Headless, and in the window where there is an X server to be had.
  for (const window of haveXvfb ? [false, true] : [false]) {
    const where = window ? "window" : "headless";
    const png = join(work.dir, `last-${where}.png`);
    const dir = replay(recording, `practice-${where}`, { window }, "--screenshot", png);
    const check = execFileSync(process.env.KELMO_PNG_CHECK, ["shown", png, last.file], { encoding: "latin1" });
    assert.equal(check.trim(), "", `${where}: ${check}`);
    for (const [name, bytes] of Object.entries(files))
      assert.deepEqual(readFileSync(join(dir, name)), bytes, `${where}: ${name}`);
  }
});
