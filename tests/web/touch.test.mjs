// The game's page on a phone in headless chromium (touch emulated, portrait and landscape),
// played by touch alone: the controls around the canvas and never over it, the title screen
// to a practice level steered by a swipe and conceded by its key, a saved game continued and
// saved again with a description typed in the page's text field, a level won by the pad's
// arrows and a name typed into the top ten. And on a desktop with a mouse, no touch controls.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { launch, scratch, serve, surfaceReader, textAt, within } from "./browser.mjs";
import { savedGames, titleTexts } from "./page_moves.mjs";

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

// A phone's page of its own (its own storage), loaded and started.
async function phone(width, height) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
  await page.setViewport({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.goto(server.url, { waitUntil: "load" });
  await page.evaluate(() => window.kelmo.ready);
  return { page, context, ...surfaceReader(page, work.dir) };
}

const boxOf = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return { x: r.left, y: r.top, width: r.width, height: r.height };
});
const overlap = (a, b) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

// A tap on the text cell (row, column) of the canvas (rows and columns from 1).
async function tapCell(page, row, column) {
  const box = await boxOf(page, "#screen");
  await page.touchscreen.tap(box.x + ((column - 1) * 8 + 4) * box.width / 640,
                             box.y + ((row - 1) * 16 + 8) * box.height / 480);
}

// A swipe across the middle of the canvas towards `arrow`.
async function swipe(page, arrow) {
  const box = await boxOf(page, "#screen");
  const x = box.x + box.width / 2, y = box.y + box.height / 2;
  const [dx, dy] = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] }[arrow];
  await page.touchscreen.touchStart(x, y);
  for (let step = 1; step <= 4; ++step) await page.touchscreen.touchMove(x + 15 * step * dx, y + 15 * step * dy);
  await page.touchscreen.touchEnd();
}

const button = (page, name) => page.tap(`#stage button[aria-label="${name}"]`);
const yellow = 14, black = 0;
const colourAt = (shot, x, y) => shot.colours[y * 640 + x];

// The top ten erased from the title screen: D, A on the canvas, then the Yes key.
async function eraseTopTen(page, expectTexts) {
  await tapCell(page, 22, 27);
  await expectTexts([[17, 29, "Select Utility Option"]]);
  await tapCell(page, 19, 27);
  await expectTexts([[26, 14, "Are you sure you want to erase the Top Ten?  (y or n)"]]);
  await button(page, "Yes");
  await expectTexts(titleTexts);
}

// The line entry waits and the page's text field has the focus.
async function expectEntry(page) {
  const entry = () => page.evaluate(() => [window.kelmo.inLineEntry(), document.activeElement.id]);
  assert.ok(await within(5, async () => (await entry()).join() === "true,type"),
            `line entry, focus: ${await entry()}`);
}

// The arrow the native tests' route planner takes from (x, y) to the window on `shot`, or
// "none".
function routeFrom(shot, x, y) {
  const file = join(work.dir, "route.surface");
  writeFileSync(file, Uint8Array.from(shot.colours));
  return execFileSync(process.env.KELMO_WEB_ROUTE, [file, String(x), String(y)],
                      { encoding: "latin1" }).trim();
}

const steps = { ArrowUp: [0, -1], ArrowDown: [0, 1], ArrowLeft: [-1, 0], ArrowRight: [1, 0] };
const padButton = { ArrowUp: "Up", ArrowDown: "Down", ArrowLeft: "Left", ArrowRight: "Right" };

// Where the head of a snake that left (x, y) going `arrow` on `before` is on `now`: the last
// pixel of that line yellow now and not before (the tail erases the start of a long slide).
function headAfter(before, now, { x, y, arrow }) {
  const [dx, dy] = steps[arrow];
  let head = { x, y };
  for (let k = 1; ; ++k) {
    const px = x + k * dx, py = y + k * dy, at = colourAt(now, px, py);
    if (at === yellow && colourAt(before, px, py) !== yellow) head = { x: px, y: py };
    else if (at !== black) return head;
  }
}

const phones = [["portrait", 390, 844], ["landscape", 844, 390]];

for (const [what, width, height] of phones) {
  test(`${what} ${width}x${height}: the controls around a canvas as large as fits`, async () => {
    const { page, context } = await phone(width, height);
    try {
      assert.ok(await page.evaluate(() => window.kelmo.touch()), "no touch controls");
      const canvas = await boxOf(page, "#screen");
      // A line said beside the game (as the refused lasting storage is) stays off the canvas
      // and the keys.
      await page.evaluate(() => window.kelmo.say("test", "A line the page says, as long as its longest: the browser may delete the saved games and the Top Ten when it runs short of space, and so on, beside the game."));
      for (const selector of ["#pad", "#keys", "#side"]) {
        const box = await boxOf(page, selector);
        assert.ok(box.width > 0 && box.height > 0, `${selector} does not show`);
        assert.ok(!overlap(canvas, box), `${selector} over the canvas: ${JSON.stringify([box, canvas])}`);
      }
      assert.ok(!overlap(await boxOf(page, "#side"), await boxOf(page, "#keys")), "the side over the keys");
      for (const selector of ["#pad button", "#keys button"]) {
        const names = await page.$$eval(selector, (all) => all.map((b) => b.getAttribute("aria-label")));
        assert.ok(names.every((n) => n), `${selector} without a name`);
      }
      assert.ok(canvas.x >= 0 && canvas.y >= 0 && canvas.x + canvas.width <= width &&
                canvas.y + canvas.height <= height, `canvas beyond the screen: ${JSON.stringify(canvas)}`);
      // Today's 213x160 was a third of the width: now the width (portrait) or nearly the
      // height the controls leave (landscape).
      if (what === "portrait") assert.equal(canvas.width, width);
      else assert.ok(canvas.height >= 0.8 * height, `canvas ${canvas.width}x${canvas.height}`);
      assert.ok(Math.abs(canvas.width * 3 / 4 - canvas.height) < 0.1, `canvas ${canvas.width}x${canvas.height}`);
      const page_ = await page.evaluate(() => ({
        scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
        touchAction: getComputedStyle(document.body).touchAction,
        overscroll: getComputedStyle(document.body).overscrollBehaviorX,
        select: getComputedStyle(document.body).userSelect,
        rendering: getComputedStyle(document.getElementById("screen")).imageRendering,
      }));
      assert.deepEqual(page_, { scroll: [width, height], touchAction: "none", overscroll: "none",
                                select: "none", rendering: page_.rendering });
      assert.match(page_.rendering, /^(pixelated|crisp-edges)$/);
      // The links under the menu button, opened and closed again by a tap on one of them.
      const links = () => page.$eval("#fullscreen", (e) => e.getClientRects().length > 0);
      assert.equal(await links(), false, "the links show before the menu is opened");
      await page.tap("#menu");
      assert.equal(await links(), true, "the menu does not open");
      await page.tap("#get-recording");
      assert.ok(await within(5, async () => !(await links())), "the menu stays open");
    } finally {
      await context.close();
    }
  });

  test(`${what}: by touch alone, a practice level swiped and conceded; a saved game continued ` +
       `and saved with a description typed`, async () => {
    const { page, context, shoot, expectTexts } = await phone(width, height);
    try {
      await expectTexts(titleTexts, 20);
      await eraseTopTen(page, expectTexts);

      // C - Practice Mode, a swipe to the open side of the start, then Concede.
      await tapCell(page, 21, 27);
      await expectTexts([[12, 36, "LEVEL 1"], [10, 33, "Practice  Mode"]]);
      const standing = await within(15, async () => {
        const shot = await shoot();
        return shot.rows[25].startsWith("Time to beat:") && colourAt(shot, 320, 393) === yellow &&
            colourAt(shot, 320, 374) === yellow && shot;
      });
      assert.ok(standing, "the snake does not stand under the start bar");
      const [arrow, from, to] = colourAt(standing, 319, 374) === black ? ["ArrowLeft", 2, 319] : ["ArrowRight", 321, 638];
      await swipe(page, arrow);
      const turned = await within(10, async () => {
        const shot = await shoot();
        for (let x = from; x <= to; ++x) if (colourAt(shot, x, 374) === yellow) return true;
        return false;
      });
      assert.ok(turned, `no turn ${arrow} along row 374 after the swipe`);
      await button(page, "Concede");
      await expectTexts([[28, 27, "You lose!!"], [27, 48, "Losses: 1"]]);
      await expectTexts(titleTexts, 20);

      // A saved game at level 10: A - 1 Player, B - Continue Saved Game, P - Play. Its
      // challenge stage conceded, the game saved as a new one with a description typed.
      await page.evaluate((bytes) => {
        window.Module.FS.writeFile("/kelmo/tolva.fil", new Uint8Array(bytes));
      }, [...savedGames(["by touch"], 10)]);
      await tapCell(page, 19, 27);
      await expectTexts([[19, 27, "     Select Game Type      "]]);
      await tapCell(page, 22, 27);
      await expectTexts([[6, 35, "SAVED GAMES"], [8, 21, "by touch"]]);
      await tapCell(page, 25, 29);
      await expectTexts([[10, 32, "CHALLENGE  STAGE"]], 20);
      // A challenge stage cannot be conceded: its 30 s run out.
      await expectTexts([[27, 18, "Would you like to save your game?   (Y or N)"]], 90);
      await button(page, "Yes");
      await expectTexts([[22, 21, "Select an option below:"]]);
      await tapCell(page, 24, 24);
      await expectTexts([[21, 21, "Enter a description for your game:"]]);
      await expectEntry(page);
      await page.keyboard.type("Touch Kelmox");
      await page.keyboard.press("Backspace");
      await page.keyboard.press("Enter");
      const stored = await within(10, () => page.evaluate(() => {
        const lines = new TextDecoder().decode(window.Module.FS.readFile("/kelmo/tolva.fil")).split("\r\n");
        return lines[0] === " 2 " && lines[32];
      }));
      assert.equal(stored, "Touch Kelmo");
      assert.equal(await page.evaluate(() => window.kelmo.inLineEntry()), false);
      assert.equal(await page.$eval("#type", (e) => e.hidden), true, "the text field stays");
      // Not continued: the game ends, back to the title screen.
      await expectTexts([[27, 16, "Would you like to continue your game?   (Y or N)"]], 20);
      await button(page, "No");
      await expectTexts(titleTexts, 30);
    } finally {
      await context.close();
    }
  });

  test(`${what}: by touch alone, a level won with the pad's arrows and a name typed into the ` +
       `top ten`, async () => {
    const { page, context, shoot, expectTexts } = await phone(width, height);
    try {
      await expectTexts(titleTexts, 20);
      await eraseTopTen(page, expectTexts);
      // A saved game with one life at level 2 of difficulty 1 (few boxes: a way is open most
      // times) and 5,000 points: its level won beats them, the next one conceded ends the
      // game (a level lost costs points, so no second try with this game). A level drawn with
      // no way open is conceded and the game played again from the same saved game: the
      // playfield is the game's random one, so the test does not rest on one draw of it.
      let won = false, named = false, noWay = null;
      for (let attempt = 1; attempt <= 4 && !won; ++attempt) {
        await page.evaluate((bytes) => {
          window.Module.FS.writeFile("/kelmo/tolva.fil", new Uint8Array(bytes));
        }, [...savedGames(["to the top ten"], 2, { score: 5000, lives: 1, difficulty: 1 })]);
        await tapCell(page, 19, 27);
        await expectTexts([[19, 27, "     Select Game Type      "]]);
        await tapCell(page, 22, 27);
        await expectTexts([[6, 35, "SAVED GAMES"], [8, 21, "to the top ten"]]);
        await tapCell(page, 25, 29);

        // At each stop the planner's arrow on the pad; a level with no way open is conceded.
        let snake = null, stand = null, conceded = false, pressed = false, over = false;
        named = await within(120, async () => {
          const shot = await shoot();
          const shows = (row, column, text) => textAt(shot.rows, row, column, text.length) === text;
          if (shows(25, 31, "Enter your name: ")) return true;
          if (!won && shows(28, 23, "Do you want to play again? (y or n)")) {
            await button(page, "Yes");
            over = true;
            return true;
          }
          won ||= shows(27, 27, "YOU WIN!!");
          const inPlay = shows(29, 53, "Pause, Sound, Concede, Quit") &&
              !shows(27, 27, "YOU WIN!!") && !shows(28, 27, "You lose!!");
          if (!inPlay) {
            snake = null;
            conceded = false;
            const asked = shot.rows[28].includes("Press any key") ? "Enter" :
                shows(27, 18, "Would you like to save your game?") ? "No" : null;
            // Once for each time it shows.
            if (asked && !pressed) await button(page, asked);
            pressed = asked !== null;
            return false;
          }
          pressed = false;
          if (won || conceded) {
            if (!conceded) await button(page, "Concede");
            conceded = true;
            return false;
          }
          if (!snake) {
            // The level's start: the snake stands under the start bar.
            const standing =
                colourAt(shot, 320, 374) === yellow && colourAt(shot, 320, 373) !== black;
            if (!standing) return false;
            snake = { x: 320, y: 374, arrow: "ArrowUp" };
            stand = shot;
          }
          const head = headAfter(stand, shot, snake);
          const [dx, dy] = steps[snake.arrow];
          const ahead = colourAt(shot, head.x + dx, head.y + dy);
          if (ahead === black || ahead === 2) return false;  // running, or into the window
          const arrow = routeFrom(shot, head.x, head.y);
          if (arrow === "none") {
            noWay = head;
            await button(page, "Concede");
            conceded = true;
            return false;
          }
          await button(page, padButton[arrow]);
          snake = { ...head, arrow };
          stand = shot;
          return false;
        });
        if (over) await expectTexts(titleTexts, 30);
        else break;
      }
      assert.ok(won, noWay ? `no way to the window from ${JSON.stringify(noWay)}` : "no level won");
      assert.ok(named, "no name asked for the top ten");
      await expectEntry(page);
      await page.keyboard.type("Touch Maxx");
      await page.keyboard.press("Backspace");
      await page.keyboard.press("Enter");
      const over = await expectTexts([[28, 23, "Do you want to play again? (y or n)"]], 20);
      assert.ok(over.rows.some((r) => r.includes("Touch Max")),
                `the top ten shown:\n${over.rows.join("\n")}`);
      const top = await page.evaluate(() =>
        new TextDecoder().decode(window.Module.FS.readFile("/kelmo/tolvatt.dat")).split("\r\n"));
      assert.equal(top[0], "Touch Max");
      assert.ok(Number(top[1]) > 5000, `a score of ${top[1]}`);
      assert.equal(await page.$eval("#type", (e) => e.hidden), true, "the text field stays");
      // Played again: the title screen (No would end the program).
      await button(page, "Yes");
      await expectTexts(titleTexts, 30);
    } finally {
      await context.close();
    }
  });
}

test("a desktop with a mouse: no touch controls, the canvas at its whole scale", async () => {
  const page = await browser.newPage();
  try {
    await page.goto(server.url, { waitUntil: "load" });
    await page.evaluate(() => window.kelmo.ready);
    await page.mouse.click(800, 600);
    const shown = await page.evaluate(() => ({
      touch: window.kelmo.touch(),
      pad: document.getElementById("pad").getClientRects().length,
      keys: document.getElementById("keys").getClientRects().length,
      canvas: document.getElementById("screen").style.width,
    }));
    assert.deepEqual(shown, { touch: false, pad: 0, keys: 0, canvas: "1280px" });
  } finally {
    await page.close();
  }
});
