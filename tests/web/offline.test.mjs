// The page as an app that installs and plays offline, in headless chromium: its manifest and
// icons as chromium reads them; after one visit, with the network cut off, the page loaded
// from its service worker's cache, played, its files kept; a new build served over an old one,
// which the next visit takes whole; and a server caught halfway through an update, of which
// nothing is kept. The server answers as a plain static server does (Last-Modified, no
// Cache-Control), so the browser's own cache is in play as on the web.
import assert from "node:assert/strict";
import { cpSync, readdirSync, rmSync, utimesSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { canvasReader, decodePng, launch, scratch, serve, within } from "./browser.mjs";
import { browserShows, savedGames, titleTexts, upload } from "./page_moves.mjs";

const builds = { a: process.env.KELMO_WEB_ROOT, b: process.env.KELMO_WEB_NEXT };
let server, browser, page, work, site, expectTexts;

// The served directory becomes a copy of `dir`, its files a month old (a browser keeps such a
// file without asking for a while: a tenth of its age).
function put(dir, daysOld = 30) {
  rmSync(site, { recursive: true, force: true });
  cpSync(dir, site, { recursive: true });
  const then = new Date(Date.now() - daysOld * 86400e3);
  for (const name of readdirSync(site)) utimesSync(join(site, name), then, then);
}

before(async () => {
  work = scratch();
  site = join(work.dir, "site");
  put(builds.a);
  server = await serve(site, { validators: true });
  browser = await launch();
  page = await browser.newPage();
  ({ expectTexts } = canvasReader(page, work.dir));
  page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
});

after(async () => {
  await browser?.close();
  await server?.close();
  work?.remove();
});

async function visit(reload = false) {
  if (reload) await page.reload({ waitUntil: "load" });
  else await page.goto(server.url, { waitUntil: "load" });
  await page.evaluate(() => window.kelmo.ready);
}

// The build the page's script says it is of, and the build its program says.
const buildOf = () => page.evaluate(() => ({
  script: window.kelmo.build,
  program: Module.UTF8ToString(Module._kelmo_build_id()),
}));

// What the caches of the page hold, { cache name: [file names] }, once a service worker has
// taken the page over (within 20 s).
async function kept() {
  const controlled = await page.evaluate(() => Promise.race([
    new Promise((r) => setTimeout(() => r(false), 20000)),
    (async () => {
      if (!navigator.serviceWorker) return false;
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((r) => navigator.serviceWorker.addEventListener("controllerchange", r));
      return true;
    })(),
  ]));
  assert.ok(controlled, "no service worker took the page over");
  return page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      const requests = await (await caches.open(name)).keys();
      out[name] = requests.map((r) => new URL(r.url).pathname.slice(1) || "./").sort();
    }
    return out;
  });
}

// The files of a built page that its worker keeps: all of them but the worker, the page as ./.
const keepable = (dir) => readdirSync(dir).filter((n) => n !== "sw.js")
  .map((n) => (n === "index.html" ? "./" : n)).sort();

// The network cut off: DevTools' offline emulation for the page; the worker's own requests
// are not the page's, so the server stops as well. Back on: the server again, on its port.
async function network(on) {
  if (on) server = await serve(site, { validators: true, port: new URL(server.url).port });
  else await server.close();
  await page.setOfflineMode(!on);
}

test("the manifest and icons as chromium reads them; nothing the page asks for is missing", async () => {
  await visit();
  // Whatever the browser asked for (the favicon too, which it asks for by itself) is there.
  await within(10, () => server.requests.includes("/favicon.ico"));
  const missing = server.requests.map((p) => (p === "/" ? "index.html" : p.slice(1)))
    .filter((n) => !readdirSync(site).includes(n));
  assert.deepEqual(missing, [], "asked for and missing");
  const files = await kept();
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send("Page.getAppManifest");
  assert.deepEqual(manifest.errors, []);
  const data = JSON.parse(manifest.data);
  assert.equal(data.name, "KELMO");
  assert.ok(["fullscreen", "standalone"].includes(data.display), data.display);
  assert.match(data.orientation, /^landscape/);
  const [r, g, b] = data.theme_color.match(/^#(..)(..)(..)$/).slice(1).map((h) => parseInt(h, 16));
  assert.ok(r + g + b < 3 * 64, `theme colour ${data.theme_color} is not dark`);
  // Chromium's own verdict: installable (a manifest, its icons, a worker that serves offline).
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);

  // Each icon is of its size, and every size shows the same picture as the smallest.
  const icons = await Promise.all(data.icons.map(async (icon) => {
    const png = Buffer.from(await (await fetch(new URL(icon.src, manifest.url))).arrayBuffer());
    return { ...decodePng(png), sizes: icon.sizes };
  }));
  for (const need of [192, 512]) assert.ok(icons.some((i) => i.width === need), `no ${need}x${need} icon`);
  for (const icon of icons) assert.equal(`${icon.width}x${icon.height}`, icon.sizes);
  const small = icons.reduce((a, i) => (i.width < a.width ? i : a));
  for (const icon of icons.filter((i) => i.width % small.width === 0)) {
    const k = icon.width / small.width;
    for (let y = 0; y < small.height; ++y)
      for (let x = 0; x < small.width; ++x)
        assert.equal(icon.pixels[(y * k + (k >> 1)) * icon.width + x * k + (k >> 1)],
                     small.pixels[y * small.width + x], `${icon.sizes} at ${x},${y}`);
  }

  // The favicon: the page's link, and favicon.ico for whoever asks at the top (an ICO of PNGs).
  const link = await page.$eval("link[rel=icon]", (l) => l.href);
  assert.equal((await fetch(link)).status, 200);
  const ico = Buffer.from(await (await fetch(new URL("favicon.ico", server.url))).arrayBuffer());
  assert.deepEqual([ico.readUInt16LE(0), ico.readUInt16LE(2)], [0, 1]);
  const count = ico.readUInt16LE(4);
  assert.ok(count > 0);
  for (let i = 0; i < count; ++i) {
    const entry = 6 + 16 * i, size = ico[entry] || 256;
    const png = ico.subarray(ico.readUInt32LE(entry + 12), ico.readUInt32LE(entry + 12) + ico.readUInt32LE(entry + 8));
    assert.equal(decodePng(png).width, size);
  }
  // The worker keeps exactly the files of the page's directory, which holds nothing else.
  assert.deepEqual(Object.values(files), [keepable(builds.a)]);
});

test("after one visit, with the network cut off, the page loads, plays and keeps its files", async () => {
  const games = ["kept offline"];
  await Promise.all([
    page.waitForNavigation({ waitUntil: "load" }),
    upload(page, work.dir, "put-games-file", "games.fil", savedGames(games)),
  ]);
  await page.evaluate(() => window.kelmo.ready);
  await network(false);
  try {
    const fromWorker = [];
    const listen = (r) => fromWorker.push(r.fromServiceWorker() || r.url());
    page.on("response", listen);
    await visit(true);
    page.off("response", listen);
    assert.ok(fromWorker.length > 2 && fromWorker.every((f) => f === true),
              `not from the worker: ${fromWorker.filter((f) => f !== true)}`);
    await expectTexts(titleTexts, 20);
    await page.keyboard.press("c");
    await expectTexts([[12, 36, "LEVEL 1"], [10, 33, "Practice  Mode"]]);
    await expectTexts([[26, 1, "Time to beat: 120"], [28, 1, "Player: 1"]], 15);
    await page.keyboard.press("c");
    await expectTexts([[28, 27, "You lose!!"]]);
    await expectTexts(titleTexts, 20);
    await page.keyboard.press("a");
    await expectTexts([[19, 27, "     Select Game Type      "]]);
    await page.keyboard.press("b");
    await expectTexts(browserShows(games));
  } finally {
    await network(true);
  }
});

test("a new build served over an old one: the next visit runs it whole, and keeps it", async () => {
  await visit();
  const a = await buildOf();
  assert.equal(a.program, a.script);
  put(builds.b, 0);
  await visit();
  const b = await buildOf();
  assert.notEqual(b.script, a.script, "the old build's script");
  assert.equal(b.program, b.script, "the program of another build than the script");
  // Every file the visit used is one of the new build's (a name both builds have is of a file
  // alike in both, but index.html, whose build is its script's, above).
  const ofB = new Set(readdirSync(builds.b));
  const used = await page.evaluate(() => [location.href, ...performance.getEntriesByType("resource")
    .map((e) => e.name)].filter((u) => u.startsWith(location.origin))
    .map((u) => new URL(u).pathname.slice(1) || "index.html"));
  for (const name of used) assert.ok(ofB.has(name), `${name} is not of the new build`);
  assert.ok(used.some((n) => n.endsWith(".wasm")), `no program among ${used}`);

  // The new build's worker takes over with the new build kept whole, the old one's cache gone.
  let files;
  const one = await within(10, async () => {
    files = await kept();
    return Object.keys(files).length === 1 &&
      Object.values(files)[0].includes(used.find((n) => n.endsWith(".wasm")));
  });
  assert.ok(one, `the caches: ${JSON.stringify(files)}`);
  assert.deepEqual(Object.values(files), [keepable(builds.b)]);
  await network(false);
  try {
    await visit(true);
    assert.deepEqual(await buildOf(), b);
    await expectTexts(titleTexts, 20);
  } finally {
    await network(true);
  }
});

// A server halfway through its update: the old build's files with the new build's index.html.
// The worker it has keeps none of them, where a cache of the two would load neither offline.
test("a worker whose build the server no longer has whole keeps nothing", async () => {
  put(builds.a);
  cpSync(join(builds.b, "index.html"), join(site, "index.html"));
  const context = await browser.createBrowserContext();
  try {
    const other = await context.newPage();
    await other.goto(server.url, { waitUntil: "load" });
    // Its own registration, or one joined to it: the worker it installed, once that is done.
    const outcome = await other.evaluate(() => Promise.race([
      new Promise((r) => setTimeout(() => r("still installing after 20 s"), 20000)),
      (async () => {
        const registration = await navigator.serviceWorker.register("sw.js");
        const worker = registration.installing || registration.waiting || registration.active;
        const done = () => worker.state === "activated" || worker.state === "redundant";
        if (!done()) await new Promise((r) => worker.addEventListener("statechange", () => done() && r()));
        return { worker: worker.state, caches: await caches.keys() };
      })(),
    ]));
    assert.deepEqual(outcome, { worker: "redundant", caches: [] });
  } finally {
    await context.close();
  }
});
