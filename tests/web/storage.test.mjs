// The page's files in the browser's storage, in headless chromium: tabs of one browser that
// keep every file either of them stored, a browser that keeps no site data, a storage that
// fills up mid-game, and the browser asked once not to delete the files.
import assert from "node:assert/strict";
import { mkdtempSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { canvasReader, launch, scratch, serve, within } from "./browser.mjs";
import { browserShows, eraseTopTen, savedGames, titleTexts, upload } from "./page_moves.mjs";

let server, work;

before(async () => {
  work = scratch();
  server = await serve(process.env.KELMO_WEB_ROOT);
});

after(async () => {
  await server?.close();
  work?.remove();
});

const latin = (bytes) => Buffer.from(bytes).toString("latin1");
const three = ["first game", "second game", "third game"], two = ["the one", "the other"];
const threeGames = latin(savedGames(three)), twoGames = latin(savedGames(two));
// A top ten with one entry.
const topTen = "KEL\r\n 4711 \r\n 3 \r\n" + " \r\n 0 \r\n 0 \r\n".repeat(9);
const failureAt = (text) => [[30, 1, text]];

// A tab of `browser` with the page loaded (`prepare` is given the page first) and the game
// at its title screen: { page, shoot, expectTexts }.
async function openTab(browser, { prepare = null, title = true } = {}) {
  const page = await browser.newPage();
  page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
  if (prepare) await prepare(page);
  await page.goto(server.url, { waitUntil: "load" });
  await page.evaluate(() => window.kelmo.ready);
  const tab = { page, ...canvasReader(page, mkdtempSync(join(work.dir, "tab-"))) };
  if (title) await tab.expectTexts(titleTexts, 20);
  return tab;
}

// The file `name` as the tab holds it (as latin1 text), or null.
const held = (tab, name) => tab.page.evaluate((name) => {
  try {
    return Array.from(window.Module.FS.readFile(`/kelmo/${name}`), (c) => String.fromCharCode(c)).join("");
  } catch {
    return null;
  }
}, name);

// What the browser's storage holds: both files, as a tab opened now reads them in. The tab
// `back` is brought to the front again: a tab behind others draws nothing.
async function stored(browser, back) {
  const tab = await openTab(browser, { title: false });
  const files = { games: await held(tab, "tolva.fil"), top: await held(tab, "tolvatt.dat") };
  await tab.page.close();
  await back?.page.bringToFront();
  return files;
}

const said = (tab) => tab.page.evaluate(() => window.kelmo.message());

// An upload the page takes: it reloads with the file stored.
async function uploadStored(tab, id, name, bytes) {
  await tab.page.bringToFront();
  await Promise.all([
    tab.page.waitForNavigation({ waitUntil: "load" }),
    upload(tab.page, work.dir, id, name, bytes),
  ]);
  await tab.page.evaluate(() => window.kelmo.ready);
  await tab.expectTexts(titleTexts, 20);
}

// An upload the page does not take as a stored file: the page stays, and says why.
async function uploadNotStored(tab, id, name, bytes, line) {
  await tab.page.evaluate(() => { window.stayed = true; });
  await upload(tab.page, work.dir, id, name, bytes);
  const saidIt = await within(10, async () => line.test(await said(tab)));
  assert.ok(saidIt, `no line for the upload: ${await said(tab)}`);
  assert.equal(await tab.page.evaluate(() => window.stayed), true, "the page reloaded");
}

// The saved-games browser of the title screen: A (1 Player), B (Saved Game).
async function openGames(tab, names) {
  await tab.page.keyboard.press("a");
  await tab.expectTexts([[19, 27, "     Select Game Type      "]]);
  await tab.page.keyboard.press("b");
  await tab.expectTexts(browserShows(names));
}

// Deletes the first game the browser lists.
async function deleteFirst(tab) {
  await tab.page.keyboard.press("d");
  await tab.expectTexts([[29, 15, "Are you sure you want to delete this game?  (Y or N)"]]);
  await tab.page.keyboard.press("y");
}

// Two tabs, then others, in one browser profile: each writes only what it changed, and none
// overwrites a file another stored since it read it. Each step follows on the one before.
let tabs = null;
const twoTabs = {};

before(async () => {
  tabs = await launch();
  twoTabs.a = await openTab(tabs);
  twoTabs.b = await openTab(tabs);
});

after(async () => {
  await tabs?.close();
});

test("each of two tabs says the other is there, and what that means", async () => {
  for (const tab of [twoTabs.a, twoTabs.b]) {
    const ok = await within(10, async () => /open in another tab/.test(await said(tab)));
    assert.ok(ok, `no line of the other tab: ${await said(tab)}`);
  }
});

test("games uploaded in one tab stay when a tab that wrote nothing closes", async () => {
  await uploadStored(twoTabs.a, "put-games-file", "three.fil", savedGames(three));
  await twoTabs.b.page.close();
  assert.equal((await stored(tabs)).games, threeGames);
});

test("a top ten uploaded in one tab stays when a tab that read the older one closes", async () => {
  twoTabs.b = await openTab(tabs);
  await uploadStored(twoTabs.b, "put-top-file", "top.dat", Buffer.from(topTen, "latin1"));
  await twoTabs.a.page.close();
  assert.deepEqual(await stored(tabs), { games: threeGames, top: topTen });
});

test("a tab that writes one file leaves the other as another tab stored it since", async () => {
  twoTabs.a = await openTab(tabs);
  await uploadStored(twoTabs.a, "put-games-file", "two.fil", savedGames(two));
  const { b } = twoTabs;
  await b.page.bringToFront();
  await eraseTopTen(b.page, b.expectTexts);
  await b.expectTexts(titleTexts, 20);
  const erased = await held(b, "tolvatt.dat");
  assert.notEqual(erased, topTen, "the top ten was not erased");
  assert.deepEqual(await stored(tabs), { games: twoGames, top: erased });
});

test("a delete over games another tab stored since fails; the tab reads them in; the next goes through", async () => {
  const { b } = twoTabs;
  await b.page.bringToFront();
  // This tab still lists the three games it read before the other stored two.
  await openGames(b, three);
  await deleteFirst(b);
  await b.expectTexts(failureAt("Could not delete the game."));
  await b.expectTexts(browserShows(two));
  assert.match(await said(b), /tolva\.fil had been saved in another tab/);
  assert.equal((await stored(tabs, b)).games, twoGames);
  await deleteFirst(b);
  await b.expectTexts(browserShows(two.slice(1)));
  assert.equal((await stored(tabs)).games, latin(savedGames(two.slice(1))));
  await b.page.keyboard.press("r");
});

// Chromium with site data blocked for every site, as its settings can: IndexedDB refuses to
// open.
test("a browser that keeps no site data: the game plays on files in memory, and says so once", async () => {
  const browser = await launch({ preferences: { profile: { default_content_setting_values: { cookies: 2 } } } });
  try {
    const tab = await openTab(browser);
    const lines = (await said(tab)).split("\n");
    assert.equal(lines.filter((l) => /keeps no site data/.test(l)).length, 1, lines.join("\n"));
    // The top ten erased in memory.
    await tab.page.evaluate((text) => window.Module.FS.writeFile("/kelmo/tolvatt.dat", text), topTen);
    await eraseTopTen(tab.page, tab.expectTexts);
    await tab.expectTexts(titleTexts, 20);
    assert.notEqual(await held(tab, "tolvatt.dat"), topTen, "the top ten was not erased");
    // An upload is taken into memory: a reload would lose it.
    await uploadNotStored(tab, "put-games-file", "three.fil", savedGames(three), /in memory only/);
    await tab.page.click("#screen");
    await openGames(tab, three);
  } finally {
    await browser.close();
  }
});

// The storage fills up for real: chromium's quota for the origin set small before the page
// first uses it (chromium keeps a quota it has looked up for a while), then another database
// takes all the room that is left.
async function smallQuota(page) {
  const cdp = await page.createCDPSession();
  const origin = new URL(server.url).origin;
  await cdp.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 << 18 });
  page.freeQuota = () => cdp.send("Storage.overrideQuotaForOrigin", { origin });
}
const fill = (page) => page.evaluate(async () => {
  const db = await new Promise((resolve, reject) => {
    const req = indexedDB.open("filler", 1);
    req.onupgradeneeded = () => req.result.createObjectStore("room");
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
  const put = (size, key) => new Promise((resolve) => {
    const tx = db.transaction("room", "readwrite");
    tx.objectStore("room").put(new Uint8Array(size), key);
    tx.oncomplete = () => resolve(true);
    tx.onabort = () => resolve(false);
  });
  // Ever smaller pieces, down to one byte that does not fit; a quota of 256 KiB is full long
  // before the 1000th piece.
  let size = 1 << 16;
  for (let key = 0; size >= 1 && key < 1000; ++key) if (!(await put(size, key))) size >>= 1;
  db.close();
  return size < 1;
});

test("a full storage fails the game's write with its own line and the file as it was, and frees again", async () => {
  const browser = await launch();
  try {
    const tab = await openTab(browser, { prepare: smallQuota });
    await uploadStored(tab, "put-top-file", "top.dat", Buffer.from(topTen, "latin1"));
    assert.ok(await fill(tab.page), "the storage did not fill up: the quota was not set");
    await eraseTopTen(tab.page, tab.expectTexts);
    await tab.expectTexts(failureAt("Could not update the Top Ten."));
    await tab.expectTexts(titleTexts, 20);
    assert.equal(await held(tab, "tolvatt.dat"), topTen, "the top ten changed");
    assert.match(await said(tab), /Could not write the files to the browser's storage/);
    await uploadNotStored(tab, "put-games-file", "three.fil", savedGames(three), /did not take three\.fil/);
    assert.notEqual(await held(tab, "tolva.fil"), threeGames);
    assert.equal((await stored(browser, tab)).top, topTen);
    // Room again: the same erase goes through, and the line goes.
    await tab.page.freeQuota();
    await tab.page.click("#screen");
    await eraseTopTen(tab.page, tab.expectTexts);
    await tab.expectTexts(titleTexts, 20);
    const erased = await held(tab, "tolvatt.dat");
    assert.notEqual(erased, topTen, "the top ten was not erased");
    assert.equal((await stored(browser)).top, erased);
    assert.doesNotMatch(await said(tab), /Could not write/);
  } finally {
    await browser.close();
  }
});

// The browser's answer is its own: here it always refuses, and the page's asking is counted.
async function refusingToKeep(page, count) {
  await page.exposeFunction("askedToKeep", count);
  await page.evaluateOnNewDocument(() => {
    navigator.storage.persist = () => {
      window.askedToKeep();
      return Promise.resolve(false);
    };
  });
}

test("the browser is asked once not to delete the files, from the first the player stores; its refusal is said", async () => {
  const browser = await launch();
  let asked = 0;
  const prepare = (page) => refusingToKeep(page, () => ++asked);
  const refusal = /did not grant this page lasting storage/;
  try {
    // The game's own empty saved-games file, made as it starts, is not the player's.
    const tab = await openTab(browser, { prepare });
    assert.equal(asked, 0);
    assert.doesNotMatch(await said(tab), refusal);
    await eraseTopTen(tab.page, tab.expectTexts);
    await tab.expectTexts(titleTexts, 20);
    assert.ok(await within(10, () => asked === 1), `asked ${asked} times`);
    assert.ok(await within(10, async () => refusal.test(await said(tab))), await said(tab));
    await eraseTopTen(tab.page, tab.expectTexts);
    await tab.expectTexts(titleTexts, 20);
    assert.equal(asked, 1);
    // Another tab's upload: asked on the page it reloads, which says the refusal.
    const other = await openTab(browser, { prepare });
    await uploadStored(other, "put-games-file", "three.fil", savedGames(three));
    assert.ok(await within(10, async () => refusal.test(await said(other))), await said(other));
    assert.equal(asked, 2);
  } finally {
    await browser.close();
  }
});
