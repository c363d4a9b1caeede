// The page's game controllers in headless chromium, with a scripted pad: the page's own
// navigator.getGamepads gives the test's pads, and their gamepadconnected and
// gamepaddisconnected events come from the test. The page looks at the pads only while one is
// connected, and listens for one only for a while after the player's last key; the pad's buttons and stick become the game's keys (the recording holds them);
// and a description typed with the letter picker reaches the saved games.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { canvasReader, launch, scratch, serve, within } from "./browser.mjs";
import { levelTen, recordedKeys } from "./page_game.mjs";

let shoot, expectTexts;
let server, browser, page, work;

before(async () => {
  work = scratch();
  server = await serve(process.env.KELMO_WEB_ROOT);
  browser = await launch();
  page = await browser.newPage();
  ({ shoot, expectTexts } = canvasReader(page, work.dir));
  page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
  // A pad of the standard layout: 17 buttons, 4 axes, as the page's script reads them.
  await page.evaluateOnNewDocument(() => {
    const pads = [null, null, null, null];
    navigator.getGamepads = () => pads.slice();
    const announce = (type, pad) => {
      const e = new Event(type);
      Object.defineProperty(e, "gamepad", { value: pad });
      window.dispatchEvent(e);
    };
    window.testPad = {
      connect(index) {
        pads[index] = {
          index, id: "test pad", connected: true, mapping: "standard", axes: [0, 0, 0, 0],
          buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
        };
        announce("gamepadconnected", pads[index]);
      },
      disconnect(index) {
        const pad = pads[index];
        pads[index] = null;
        announce("gamepaddisconnected", pad);
      },
      button(index, button, value) {
        pads[index].buttons[button] = { pressed: value >= 0.5, value };
      },
      stick(index, x, y) {
        pads[index].axes[0] = x;
        pads[index].axes[1] = y;
      },
    };
  });
  await page.goto(server.url, { waitUntil: "load" });
  await page.evaluate(() => window.kelmo.ready);
  await expectTexts([[17, 31, "Select Game Option"]], 20);
});

after(async () => {
  await browser?.close();
  await server?.close();
  work?.remove();
});

// The standard layout's buttons.
const A = 0, B = 1, X = 2, RT = 7, START = 9, RIGHT_STICK = 11;

const looks = () => page.evaluate(() => window.kelmo.stats.padLooks);
const pad = (method, ...args) => page.evaluate((m, a) => window.testPad[m](...a), method, args);

// Held long enough for the page's look (60 a second) to see it, then let go.
async function tap(button, index = 0) {
  await pressed(button, 1, index);
  await pressed(button, 0, index);
}
async function pressed(button, value, index = 0) {
  const seen = await looks();
  await pad("button", index, button, value);
  await within(5, async () => (await looks()) > seen + 1);
}
async function stick(x, y, index = 0) {
  const seen = await looks();
  await pad("stick", index, x, y);
  await within(5, async () => (await looks()) > seen + 1);
}

const gameKeys = () => recordedKeys(page);
async function expectKeysAfter(from, expected) {
  let got;
  await within(10, async () => {
    got = (await gameKeys()).slice(from);
    return got.length >= expected.length;
  });
  assert.equal(JSON.stringify(got), JSON.stringify(expected));
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test("the pads are looked at only while one is connected", async () => {
  const before = await looks();
  await sleep(500);
  assert.equal(await looks(), before, "looked at pads with none connected");
  await pad("connect", 2);
  await within(5, async () => (await looks()) > before + 10);
  await pad("disconnect", 2);
  await sleep(100);
  const after = await looks();
  await sleep(500);
  assert.equal(await looks(), after, "looked at pads after the last was lost");
  // Left alone, the page stops listening for pads; a key (Shift, which types nothing) and it
  // listens again.
  const listening = () => page.evaluate(() => window.kelmo.padListening());
  assert.ok(await within(30, async () => !(await listening())), "still listening for pads");
  await pad("connect", 3);
  await sleep(300);
  assert.equal(await looks(), after, "looked at a pad connected while not listening");
  await pad("disconnect", 3);
  await page.keyboard.press("Shift");
  assert.ok(await listening(), "not listening again after a key");
});

test("a pad's buttons, trigger and stick are the game's keys", async () => {
  await pad("connect", 0);
  const from = (await gameKeys()).length;
  // The title menu takes no arrow key: the stick can be tried there.
  await stick(-0.2, 0.3);  // inside the dead zone
  await stick(-1, 0);
  await stick(0, 0);
  await stick(0, 0.9);
  await stick(0, 0);
  await pressed(RT, 1);  // the right trigger held: X is C, a practice game
  await tap(X);
  await pressed(RT, 0);
  await expectTexts([[12, 36, "LEVEL 1"]]);
  await expectTexts([[29, 53, "Pause, Sound, Concede, Quit"]], 30);
  await tap(RIGHT_STICK);  // taken when the snake stands under the start bar
  await expectTexts([[28, 27, "You lose!!"]], 30);
  await expectKeysAfter(from, ["\x00K", "\x00P", "c", "c"]);
  // A second pad types as well; the first one lost types no more.
  await pad("connect", 1);
  await pad("disconnect", 0);
  await expectTexts([[19, 27, "A - 1 Player"]], 20);
  const next = (await gameKeys()).length;
  await tap(B, 1);
  await expectKeysAfter(next, ["\x1b"]);
});


test("the letter picker types a description at a line entry", async () => {
  // A game at level 10 continued: its challenge stage, lost when the time is up, then the
  // save dialogue's description.
  await page.evaluate((bytes) => {
    window.Module.FS.writeFile("/kelmo/tolva.fil", new Uint8Array(bytes));
  }, [...levelTen("level ten")]);
  const UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;
  await pressed(RT, 1, 1);
  await tap(A, 1);
  await expectTexts([[19, 27, "     Select Game Type      "]]);
  await tap(B, 1);
  await pressed(RT, 0, 1);
  await expectTexts([[6, 35, "SAVED GAMES"], [8, 21, "level ten"]]);
  await tap(START, 1);
  await expectTexts([[10, 32, "CHALLENGE  STAGE"]]);
  await expectTexts([[27, 18, "Would you like to save your game?   (Y or N)"]], 60);
  await tap(X, 1);
  await expectTexts([[22, 21, "Select an option below:"]]);
  await pressed(RT, 1, 1);
  await tap(A, 1);
  await pressed(RT, 0, 1);
  await expectTexts([[21, 21, "Enter a description for your game:"]]);
  // B kept, a space, Z kept, Z back to Y and on round to B, a letter begun and taken back.
  for (const b of [UP, UP, RIGHT, RIGHT, DOWN, RIGHT, DOWN, DOWN, UP, UP, UP, RIGHT, UP, LEFT])
    await tap(b, 1);
  await expectTexts([[22, 20, "[B ZB"]]);  // the cursor blinks after it
  await tap(B, 1);  // Backspace
  await pressed(7, 1, 1);
  await pressed(6, 1, 1);  // both triggers: the digits win
  await tap(B, 1);
  await pressed(6, 0, 1);
  await pressed(7, 0, 1);
  await tap(A, 1);
  const stored = await within(10, () => page.evaluate(() => {
    const lines = new TextDecoder().decode(window.Module.FS.readFile("/kelmo/tolva.fil")).split("\r\n");
    return lines[0] === " 2 " && lines[32];
  }));
  assert.equal(stored, "B Z2");
});
