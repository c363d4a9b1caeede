// What the browser tests share: a static server on 127.0.0.1, Debian's chromium driven by
// puppeteer-core, and screenshots of the canvas read back with the window tests' own readers
// (the PNG is turned into the XWD file they read, so the text and colour checks are the same
// code for the window and the page).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createReadStream, existsSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync }
  from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { delimiter, extname, join, normalize, sep } from "node:path";
import { inflateSync } from "node:zlib";
import puppeteer from "puppeteer-core";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".json": "application/json",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
};

// Serves `root` on a free port of 127.0.0.1; resolves to { url, close, requests } (the path of
// every request, in order). Each file is sent as no-store; with `validators` as a plain static
// server sends it instead (python's http.server, most others): Last-Modified and no
// Cache-Control, answering a request that has it with 304, so that the browser's own cache
// keeps what it likes, as it does on the web. `port`: that one (a server stopped and started
// again for the same origin).
export function serve(root, { validators = false, port = 0 } = {}) {
  const requests = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    requests.push(path);
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root.endsWith(sep) ? root : root + sep)) {
      res.writeHead(403).end();
      return;
    }
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, "index.html");
    if (!existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    const type = { "Content-Type": kTypes[extname(file)] ?? "application/octet-stream" };
    if (validators) {
      const modified = new Date(Math.floor(statSync(file).mtimeMs / 1000) * 1000);
      const since = Date.parse(req.headers["if-modified-since"] ?? "");
      if (since >= modified.getTime()) {
        res.writeHead(304).end();
        return;
      }
      res.writeHead(200, { ...type, "Last-Modified": modified.toUTCString() });
    } else {
      res.writeHead(200, { ...type, "Cache-Control": "no-store" });
    }
    createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(port, "127.0.0.1", () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        requests,
        close: () => new Promise((done) => {
          server.close(done);
          server.closeAllConnections();
        }),
      });
    });
  });
}

// The browser: KELMO_CHROMIUM, or chromium on PATH.
export function findChromium() {
  if (process.env.KELMO_CHROMIUM) return process.env.KELMO_CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = join(dir, name);
      if (dir && existsSync(file)) return file;
    }
  }
  return null;
}

// Headless chromium with a fresh profile, kept off the network; the page at 1600x1200, one
// device pixel a CSS pixel, so the canvas shows at a whole scale of 2. `preferences` go into
// the profile before chromium starts (its settings page's choices, such as blocked site data).
export async function launch({ width = 1600, height = 1200, preferences = null } = {}) {
  const profile = mkdtempSync(join(tmpdir(), "kelmo-chromium-"));
  if (preferences) {
    mkdirSync(join(profile, "Default"));
    writeFileSync(join(profile, "Default", "Preferences"), JSON.stringify(preferences));
  }
  const args = [
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--force-color-profile=srgb",
    "--autoplay-policy=no-user-gesture-required",
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile,
    args,
    defaultViewport: { width, height, deviceScaleFactor: 1 },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The pixels of a PNG as 0xRRGGBB, for the 8-bit RGB and RGBA pictures chromium writes.
export function decodePng(png) {
  if (png.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const kind = png.toString("latin1", at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (kind === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      type = data[9];
      if (data[8] !== 8 || (type !== 2 && type !== 6) || data[12] !== 0)
        throw new Error(`PNG of depth ${data[8]}, colour type ${type}, interlace ${data[12]}`);
    } else if (kind === "IDAT") {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? rows[y * stride + i - bpp] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = i >= bpp && y > 0 ? rows[(y - 1) * stride + i - bpp] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`PNG row filter ${filter}`);
      rows[y * stride + i] = v & 255;
    }
  }
  const pixels = new Uint32Array(width * height);
  for (let i = 0; i < pixels.length; ++i)
    pixels[i] = (rows[i * bpp] << 16) | (rows[i * bpp + 1] << 8) | rows[i * bpp + 2];
  return { width, height, pixels };
}

// An XWD file (version 7, ZPixmap, 32 bits a pixel, least significant byte first) of the
// picture, as xwd writes a true-colour window.
export function encodeXwd({ width, height, pixels }) {
  const header = Buffer.alloc(100);
  const fields = [100, 7, 2, 24, width, height, 0, 0, 32, 0, 32, 32, width * 4, 4,
                  0xff0000, 0xff00, 0xff, 8, 256, 0, width, height, 0, 0, 0];
  fields.forEach((v, i) => header.writeUInt32BE(v, 4 * i));
  const data = Buffer.alloc(width * height * 4);
  pixels.forEach((p, i) => data.writeUInt32LE(p, 4 * i));
  return Buffer.concat([header, data]);
}

// A screenshot of the canvas as it shows on the page (its CSS size, so at the page's scale),
// written to `file` as XWD. Taken within the viewport as it is: a capture beyond it resizes
// the page, and a page that redraws everything on a resize would hide what it left undrawn.
export async function shootCanvas(page, file, selector = "canvas") {
  const canvas = await page.$(selector);
  const box = await canvas.boundingBox();
  const png = await page.screenshot({
    type: "png",
    captureBeyondViewport: false,
    clip: { x: box.x, y: box.y, width: box.width, height: box.height },
  });
  writeFileSync(file, encodeXwd(decodePng(Buffer.from(png))));
  return { scale: box.width / 640, box };
}

// Readers of the window tests, named by KELMO_XWD_TEXT and KELMO_XWD_PIXELS.
function tool(name) {
  const file = process.env[name];
  if (!file) throw new Error(`${name} is not set`);
  return file;
}

// The 30 text rows of the surface in an XWD screenshot.
export function textRows(file) {
  return execFileSync(tool("KELMO_XWD_TEXT"), [file], { encoding: "latin1" }).split("\n");
}

// Row `row`, from `column` on, `length` characters long (rows and columns from 1).
export function textAt(rows, row, column, length) {
  return (rows[row - 1] ?? "").substr(column - 1, length);
}

// For each [RRGGBB, x1, y1, x2, y2] the surface pixels near the colour, all of them and the
// commonest colour: { matching, total, commonest }.
export function pixelCounts(file, ...rects) {
  const out = execFileSync(tool("KELMO_XWD_PIXELS"), [file, ...rects.flat().map(String)],
                           { encoding: "latin1" });
  return out.trim().split("\n").map((line) => {
    const [matching, total, commonest] = line.split(" ");
    return { matching: Number(matching), total: Number(total), commonest };
  });
}

// A reader of text rows from `shoot` (a function giving { file, rows }): it and expectTexts.
function reader(shoot) {
  async function expectTexts(texts, seconds = 10) {
    let shot;
    const ok = await within(seconds, async () => {
      shot = await shoot();
      return texts.every(([r, c, t]) => textAt(shot.rows, r, c, t.length) === t);
    });
    if (!ok) {
      for (const [r, c, t] of texts)
        assert.equal(textAt(shot.rows, r, c, t.length), t, `row ${r}, column ${c}`);
    }
    return shot;
  }
  return { shoot, expectTexts };
}

// The canvas `selector` of `page` read back: shoot() screenshots it into `dir` and reads its
// text rows ({ file, rows }); expectTexts(texts, seconds) waits (at most `seconds`) until it
// shows each [row, column, text], and fails saying what the rows showed instead.
export function canvasReader(page, dir, selector = "#screen") {
  let shots = 0;
  async function shoot() {
    const file = join(dir, `shot${++shots % 2}.xwd`);
    await shootCanvas(page, file, selector);
    return { file, rows: textRows(file) };
  }
  return reader(shoot);
}

// The same reader over the picture the page was given (kelmo.screen(), colour numbers), for a
// canvas shown at a scale that is no whole number: each colour number a colour of its own.
export function surfaceReader(page, dir) {
  let shots = 0;
  async function shoot() {
    const file = join(dir, `surface${++shots % 2}.xwd`);
    const colours = await page.evaluate(() => Array.from(window.kelmo.screen()));
    const pixels = Uint32Array.from(colours, (c) => c * 0x111111);
    writeFileSync(file, encodeXwd({ width: 640, height: 480, pixels }));
    return { file, rows: textRows(file), colours };
  }
  return reader(shoot);
}

// A click on the page's link `id`, opened from under the menu button first where there was no
// room for the links beside the canvas.
export async function clickLink(page, id) {
  const shown = await page.$eval(`#${id}`, (e) => e.getClientRects().length > 0);
  if (!shown) await page.click("#menu");
  await page.click(`#${id}`);
}

// A private scratch directory, removed by the returned function.
export function scratch() {
  const dir = mkdtempSync(join(tmpdir(), "kelmo-web-"));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// Polls `check` (which may be async) until it gives something other than false or undefined,
// at most `seconds` of wall-clock time: the browser runs on its own clock.
export async function within(seconds, check) {
  const end = Date.now() + seconds * 1000;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last !== false && last !== undefined) return last;
    } catch (e) {
      if (Date.now() >= end) throw e;
    }
    if (Date.now() >= end) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
}
