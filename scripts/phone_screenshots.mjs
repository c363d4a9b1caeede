// Remakes the README's pictures of the page on a phone, upright and on its side: the built
// page (build/web, as ./web builds it) in headless chromium with touch emulated, at a practice
// level reached by touch (a tap on the title screen's C).
//   node scripts/phone_screenshots.mjs [OUT_DIR]     (OUT_DIR: doc/images)
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, serve, within } from "../tests/web/browser.mjs";

const out = process.argv[2] ?? "doc/images";
const server = await serve(join(import.meta.dirname, "..", "build", "web"));
const browser = await launch();
try {
  for (const [name, width, height] of [["phone-portrait", 390, 844], ["phone-landscape", 844, 390]]) {
    const page = await browser.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.goto(server.url, { waitUntil: "load" });
    await page.evaluate(() => window.kelmo.ready);
    await within(20, () => page.evaluate(() => window.kelmo.stats.draws > 0));
    const box = await (await page.$("#screen")).boundingBox();
    // C of "C - Practice Mode": row 21, column 27.
    await page.touchscreen.tap(box.x + (26 * 8 + 4) * box.width / 640, box.y + (20 * 16 + 8) * box.height / 480);
    // The level drawn and its status bar shown: a yellow snake under the start bar.
    await within(20, () => page.evaluate(() => window.kelmo.screen()[393 * 640 + 320] === 14));
    writeFileSync(join(out, `${name}.png`), await page.screenshot({ type: "png" }));
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
