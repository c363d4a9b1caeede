// The page's keys in headless chromium, with key events as a real keyboard sends them: what
// each key gives the game (the page's recording holds every key the game was given), the
// keypad steering the snake, typed text read back from a line entry, the browser's own
// shortcuts kept off while the canvas has the focus, held keys let go when the focus goes,
// and full screen with the canvas at the largest whole scale.
//
// Chromium's key events from the DevTools protocol carry Shift, Ctrl, Alt and the system key
// but no lock state (a Caps Lock key event does not turn it on either), so Caps Lock is sent
// as the page's own KeyboardEvent with modifierCapsLock, which getModifierState reports.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { canvasReader, clickLink, launch, pixelCounts, scratch, serve, textAt, within }
  from "./browser.mjs";
import { recordedKeys, toDescriptionEntry } from "./page_game.mjs";

const yellow = "ffff55", black = "000000", lightRed = "ff5555";
let shoot, expectTexts;
let server, browser, page, cdp, work;

before(async () => {
  work = scratch();
  server = await serve(process.env.KELMO_WEB_ROOT);
  browser = await launch();
  page = await browser.newPage();
  ({ shoot, expectTexts } = canvasReader(page, work.dir));
  page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
  // Each keydown as the browser is left with it, after the page's own handler.
  await page.evaluateOnNewDocument(() => {
    window.seen = [];
    window.addEventListener("keydown", (e) => window.seen.push([e.code, e.defaultPrevented]));
  });
  cdp = await page.createCDPSession();
  await open();
});

after(async () => {
  await browser?.close();
  await server?.close();
  work?.remove();
});

async function open(reload = false) {
  if (reload) await page.reload({ waitUntil: "load" });
  else await page.goto(server.url, { waitUntil: "load" });
  await page.evaluate(() => window.kelmo.ready);
  await expectTexts(titleTexts, 20);
}

const count = (shot, ...rect) => pixelCounts(shot.file, rect)[0].matching;

const titleTexts = [[17, 31, "Select Game Option"], [29, 19, "Press a letter to choose an option"]];

const gameKeys = () => recordedKeys(page);
const shown = (keys) => JSON.stringify(keys);

// Waits until the game has been given `expected` after the first `from` keys, and no more.
async function expectGameKeys(from, expected) {
  let got;
  await within(10, async () => {
    got = (await gameKeys()).slice(from);
    return got.length >= expected.length;
  });
  await settle();
  got = (await gameKeys()).slice(from);
  assert.equal(shown(got), shown(expected));
}

// The page runs on for `ms` of its own clock with the program given its turns, so that what
// would come in that time has come.
async function settle(ms = 600) {
  const at = await page.evaluate(() => [performance.now(), window.kelmo.stats.sleeps]);
  const done = await within(20, () => page.evaluate(([t, s], ms) =>
    performance.now() > t + ms && window.kelmo.stats.sleeps > s + 3, at, ms));
  assert.ok(done, "the program did not run on");
}

// Key events as a keyboard sends them: `code`, the `key` it types and its virtual key code;
// Shift, Ctrl, Alt and the system key in `modifiers` as DevTools numbers them (8, 2, 1, 4).
const kShift = 8, kCtrl = 2, kAlt = 1;
function keyDown(code, key, vk, { modifiers = 0, autoRepeat = false } = {}) {
  return cdp.send("Input.dispatchKeyEvent",
                  { type: "rawKeyDown", code, key, windowsVirtualKeyCode: vk, modifiers, autoRepeat });
}
function keyUp(code, key, vk, { modifiers = 0 } = {}) {
  return cdp.send("Input.dispatchKeyEvent", { type: "keyUp", code, key, windowsVirtualKeyCode: vk, modifiers });
}
async function press(code, key, vk, options) {
  await keyDown(code, key, vk, options);
  await keyUp(code, key, vk, options);
}
// A key with Caps Lock on, as the page's own event.
function pressCapsLock(code, key, shiftKey = false) {
  return page.evaluate((code, key, shiftKey) => {
    const canvas = document.getElementById("screen");
    for (const type of ["keydown", "keyup"])
      canvas.dispatchEvent(new KeyboardEvent(type, { code, key, shiftKey, modifierCapsLock: true,
                                                     bubbles: true, cancelable: true }));
  }, code, key, shiftKey);
}

const F = (n) => [`F${n}`, `F${n}`, 111 + n];
const scan = (n) => `\x00${String.fromCharCode(n)}`;

// [what, key event, the text the game is given: what a PC keyboard types, as in the window]
const keyTable = [
  ...[1, 2, 3, 4, 5, 7, 8, 9, 10].map((n) => [`F${n}`, F(n), scan(58 + n)]),  // F6 is the page's
  ["F12", F(12), scan(134)],
  ["Up", ["ArrowUp", "ArrowUp", 38], scan(72)],
  ["Down with Shift", ["ArrowDown", "ArrowDown", 40, kShift], scan(80)],
  ["Left with Ctrl", ["ArrowLeft", "ArrowLeft", 37, kCtrl], scan(75)],
  ["Right", ["ArrowRight", "ArrowRight", 39], scan(77)],
  ["Home", ["Home", "Home", 36], scan(71)],
  ["End", ["End", "End", 35], scan(79)],
  ["Page Up", ["PageUp", "PageUp", 33], scan(73)],
  ["Page Down", ["PageDown", "PageDown", 34], scan(81)],
  ["Insert", ["Insert", "Insert", 45], scan(82)],
  ["Delete", ["Delete", "Delete", 46], scan(83)],
  ["Tab", ["Tab", "Tab", 9], "\t"],
  ["Shift+Tab", ["Tab", "Tab", 9, kShift], scan(15)],
  ["Backspace", ["Backspace", "Backspace", 8], "\b"],
  ["Escape", ["Escape", "Escape", 27], "\x1b"],
  ["Enter", ["Enter", "Enter", 13], "\r"],
  ["Space", ["Space", " ", 32], " "],
  ["1 with Shift", ["Digit1", "!", 49, kShift], "!"],
  ["quote with Shift", ["Quote", "\"", 222, kShift], "\""],
  ["1 with Ctrl: the browser's", ["Digit1", "1", 49, kCtrl], ""],
  // Num Lock on: the keypad types its digits; off: the cursor keys.
  ["keypad 8, Num Lock on", ["Numpad8", "8", 104], "8"],
  ["keypad 0, Num Lock on", ["Numpad0", "0", 96], "0"],
  ["keypad point, Num Lock on", ["NumpadDecimal", ".", 110], "."],
  ["keypad 8, Num Lock off", ["Numpad8", "ArrowUp", 38], scan(72)],
  ["keypad 2, Num Lock off", ["Numpad2", "ArrowDown", 40], scan(80)],
  ["keypad 4, Num Lock off", ["Numpad4", "ArrowLeft", 37], scan(75)],
  ["keypad 6, Num Lock off", ["Numpad6", "ArrowRight", 39], scan(77)],
  ["keypad 5, Num Lock off", ["Numpad5", "Clear", 12], scan(76)],
  ["keypad 7, Num Lock off", ["Numpad7", "Home", 36], scan(71)],
  ["keypad 9, Num Lock off", ["Numpad9", "PageUp", 33], scan(73)],
  ["keypad 0, Num Lock off", ["Numpad0", "Insert", 45], scan(82)],
  ["keypad point, Num Lock off", ["NumpadDecimal", "Delete", 46], scan(83)],
  ["keypad 8 with Shift, Num Lock on", ["Numpad8", "ArrowUp", 38, kShift], scan(72)],
  ["keypad plus", ["NumpadAdd", "+", 107], "+"],
  ["keypad Enter", ["NumpadEnter", "Enter", 13], "\r"],
];

test("each key gives the game what a PC keyboard types, as in the window", async () => {
  // At the title screen, which takes only its letters: the keys change nothing there.
  const start = (await gameKeys()).length;
  for (const [what, [code, key, vk, modifiers = 0], text] of keyTable) {
    const from = (await gameKeys()).length;
    await press(code, key, vk, { modifiers });
    if (!text) await settle();
    let got;
    await within(10, async () => (got = (await gameKeys()).slice(from)).length > 0 || !text);
    assert.equal(shown(got), shown(text ? [text] : []), what);
  }
  // Nothing more came later: no key was given twice or left held.
  await expectGameKeys(start, keyTable.filter(([, , text]) => text).map(([, , text]) => text));
});

test("a key held: one press, then the game's own repeats; the browser's repeats are not keys", async () => {
  const from = (await gameKeys()).length;
  await keyDown("ArrowUp", "ArrowUp", 38);
  for (let i = 0; i < 5; ++i) await keyDown("ArrowUp", "ArrowUp", 38, { autoRepeat: true });
  await keyUp("ArrowUp", "ArrowUp", 38);
  await expectGameKeys(from, [scan(72)]);
  // Held on: the repeats come though chromium sends none.
  await keyDown("ArrowUp", "ArrowUp", 38);
  const repeated = await within(10, async () => (await gameKeys()).length >= from + 4);
  await keyUp("ArrowUp", "ArrowUp", 38);
  assert.ok(repeated, "no repeats of a held key");
  await settle();
  const after = await gameKeys();
  assert.ok(after.slice(from).every((k) => k === scan(72)), shown(after.slice(from)));
  await settle();
  assert.equal((await gameKeys()).length, after.length, "repeats after the key-up");
});

test("the browser's shortcuts stay off while the canvas has the focus", async () => {
  await page.evaluate(() => { window.stayed = true; window.seen = []; });
  const url = page.url();
  // [key events, whether the browser is kept from acting on them]
  const cases = [
    [["Tab", "Tab", 9], true],                   // to the next link
    [["Tab", "Tab", 9, kShift], true],
    [["Backspace", "Backspace", 8], true],       // back
    [["ArrowLeft", "ArrowLeft", 37, kAlt], true],  // back
    [["ArrowDown", "ArrowDown", 40], true],      // scrolling
    [["PageDown", "PageDown", 34], true],
    [["Space", " ", 32], true],
    [["Home", "Home", 36], true],
    ...[1, 3, 5, 7, 10, 12].map((n) => [F(n), true]),  // help, find, reload, caret browsing...
    [["Digit1", "1", 49, kCtrl], false],         // Ctrl's keys stay the browser's
  ];
  for (const [[code, key, vk, modifiers = 0]] of cases) await press(code, key, vk, { modifiers });
  const seen = await page.evaluate(() => window.seen);
  assert.deepEqual(seen, cases.map(([[code], prevented]) => [code, prevented]));
  assert.equal(await page.evaluate(() => document.activeElement.id), "screen", "the focus left the canvas");
  assert.ok(await page.evaluate(() => window.stayed), "the page was left");
  assert.equal(page.url(), url);
  // A click on the black beside the canvas or under the links leaves the focus on it.
  for (const [x, y] of [[5, 5], [5, 1195]]) {
    await page.mouse.click(x, y);
    assert.equal(await page.evaluate(() => document.activeElement.id), "screen", `after a click at ${x},${y}`);
  }
  const from = (await gameKeys()).length;
  await press("F1", "F1", 112);
  await expectGameKeys(from, [scan(59)]);
});

test("an F key ends a wait for any key, as in the window, and the page stays", async () => {
  await page.evaluate(() => { window.stayed = true; });
  // The top ten erased (which makes the file), then shown with its continue prompt.
  await page.keyboard.press("d");
  await expectTexts([[17, 29, "Select Utility Option"]]);
  await page.keyboard.press("a");
  await expectTexts([[26, 14, "Are you sure you want to erase the Top Ten?  (y or n)"]]);
  await page.keyboard.press("y");
  await expectTexts(titleTexts);
  await page.keyboard.press("d");
  await expectTexts([[17, 29, "Select Utility Option"]]);
  await page.keyboard.press("b");
  await expectTexts([[9, 26, "THE BEST PLAYERS OF ALL TIME"], [29, 30, "Spacebar - Continue"]]);
  await press(...F(5));
  await expectTexts(titleTexts);
  assert.ok(await page.evaluate(() => window.stayed), "F5 reloaded the page");
});

test("the keypad turns the snake with Num Lock off; with it on it types a digit", async () => {
  await page.keyboard.press("c");
  let shot;
  const stopped = await within(15, async () => {
    shot = await shoot();
    return textAt(shot.rows, 26, 1, 13) === "Time to beat:" && count(shot, yellow, 320, 374, 320, 393) === 20;
  });
  assert.ok(stopped, "the snake does not stand under the start bar at 320,374");
  let side = null;
  if (count(shot, black, 319, 374, 319, 374) === 1)
    side = { digit: ["Numpad4", "4", 100], cursor: ["Numpad4", "ArrowLeft", 37], row: [2, 374, 319, 374] };
  else if (count(shot, black, 321, 374, 321, 374) === 1)
    side = { digit: ["Numpad6", "6", 102], cursor: ["Numpad6", "ArrowRight", 39], row: [321, 374, 638, 374] };
  assert.ok(side, "the snake is walled in at 320,374");
  // The digit, then P: the pause comes at this stop only if the digit did not set it going.
  await press(...side.digit);
  await page.keyboard.press("p");
  const paused = await within(15, async () => {
    const [all] = pixelCounts((await shoot()).file, [black, 0, 0, 639, 479]);
    return all.matching === all.total;
  });
  assert.ok(paused, "no pause after the digit and P");
  await page.keyboard.press("Space");
  const back = await within(10, async () => {
    shot = await shoot();
    return count(shot, lightRed, 1, 1, 1, 395) === 395;
  });
  assert.ok(back, "the level does not come back after the pause");
  assert.equal(count(shot, yellow, ...side.row), 0, `the snake moved on ${side.digit[1]}`);
  await press(...side.cursor);
  const turned = await within(10, async () => count(await shoot(), yellow, ...side.row) > 0);
  assert.ok(turned, `keypad ${side.cursor[1]} did not turn the snake`);
  await page.keyboard.press("c");  // conceded at the next stop
  await expectTexts([[28, 27, "You lose!!"]]);
  await expectTexts(titleTexts, 20);
});

// Takes the focus off the canvas and gives it back.
const focusMoves = [
  ["another page in front", async () => {
    const other = await browser.newPage();
    await other.bringToFront();
    return async () => {
      await page.bringToFront();
      await other.close();
    };
  }],
  ["the focus on a link", async () => {
    await page.focus("#fullscreen");
    return () => page.focus("#screen");
  }],
  ["a key pressed as the focus goes", null],
];

test("a held key stops when the focus goes and is not held when it comes back", async () => {
  for (const [what, move] of focusMoves) {
    const from = (await gameKeys()).length;
    let back;
    if (move) {
      await keyDown("ArrowDown", "ArrowDown", 40);
      const repeating = await within(10, async () => (await gameKeys()).length >= from + 3);
      assert.ok(repeating, `${what}: no repeats before the focus goes`);
      back = await move();
    } else {
      // Both before the program has its next turn.
      await page.evaluate(() => {
        const canvas = document.getElementById("screen");
        canvas.dispatchEvent(new KeyboardEvent("keydown", { code: "ArrowDown", key: "ArrowDown",
                                                            bubbles: true, cancelable: true }));
        document.getElementById("fullscreen").focus();
      });
      back = () => page.focus("#screen");
    }
    // A page out of sight holds the program: there the wall clock's time is enough.
    const hidden = await page.evaluate(() => document.hidden);
    const away_ = () => (hidden ? new Promise((r) => setTimeout(r, 600)) : settle());
    await away_();
    const away = (await gameKeys()).length;
    await away_();
    assert.equal((await gameKeys()).length, away, `${what}: repeats with the focus away`);
    await back();
    await settle();
    assert.equal((await gameKeys()).length, away, `${what}: repeats with the focus back`);
    await keyUp("ArrowDown", "ArrowDown", 40);
  }
});

const canvasWidth = () => page.$eval("#screen", (c) => c.style.width);
const fullScreen = () => page.evaluate(() => document.fullscreenElement?.id ?? null);

// A keyboard player leaves the canvas for the links with F6, walks them with Tab, and comes
// back with F6 or Shift+Tab; the game is given none of these keys.
test("F6 goes from the canvas to the links and back; Tab walks the links", async () => {
  await page.focus("#screen");
  const from = (await gameKeys()).length;
  const focus = () => page.evaluate(() => document.activeElement.id);
  const steps = [
    [() => press(...F(6)), "fullscreen"],
    [() => press("Tab", "Tab", 9), "get-games"],
    [() => press(...F(6)), "screen"],
    [() => press(...F(6)), "fullscreen"],
    [() => press("Tab", "Tab", 9, { modifiers: kShift }), "screen"],
  ];
  for (const [step, want] of steps) {
    await step();
    assert.ok(await within(5, async () => (await focus()) === want), `focus on ${await focus()}, not ${want}`);
  }
  await expectGameKeys(from, []);
  const names = await page.$$eval("#links button, #menu", (all) =>
    all.map((b) => [b.tagName, b.textContent.trim() || b.getAttribute("aria-label")]));
  assert.ok(names.every(([tag, name]) => tag === "BUTTON" && name), JSON.stringify(names));
  assert.equal(await page.$$eval("a[href]", (all) => all.length), 0);
  assert.match(await page.$eval("#screen", (c) => c.getAttribute("aria-label")), /KELMO/);
  assert.match(await page.$eval("#hint", (p) => p.textContent), /arrow keys steer.*F6/s);
});

// Out of sight (another tab, the system's home screen) no modelled time passes; shown again
// the program goes on from there.
test("a page out of sight holds the program's clock", async () => {
  const visibility = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: hidden ? "hidden" : "visible",
                                                         configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  const look = () => page.evaluate(() => ({ model: window.kelmo.model(), wall: performance.now() / 1000 }));
  await settle();
  const before = await look();
  await visibility(true);
  await new Promise((r) => setTimeout(r, 3000));
  const hidden = await look();
  assert.ok(hidden.model - before.model < 0.3,
            `the clock ran on ${(hidden.model - before.model).toFixed(2)} s out of sight`);
  await visibility(false);
  await new Promise((r) => setTimeout(r, 3000));
  const shown = await look();
  const moved = shown.model - hidden.model, wall = shown.wall - hidden.wall;
  assert.ok(Math.abs(moved - wall) < 1.1, `shown again, the clock moved ${moved.toFixed(2)} s in ${wall.toFixed(2)} s`);
});

test("F11, Alt+Enter and the link toggle full screen, rescaled; the keys are not the game's", async () => {
  // Headless, the full screen is the viewport: the canvas keeps its scale of 2, the links
  // beside it taking none of its room.
  await page.setViewport({ width: 1280, height: 980, deviceScaleFactor: 1 });
  await within(5, async () => (await canvasWidth()) === "1280px");
  const f11 = () => press(...F(11));
  const altEnter = async () => {
    await keyDown("AltLeft", "Alt", 18, { modifiers: kAlt });
    await press("Enter", "Enter", 13, { modifiers: kAlt });
    await keyUp("AltLeft", "Alt", 18);
  };
  const altKeypadEnter = () => press("NumpadEnter", "Enter", 13, { modifiers: kAlt });
  // [what, on, off]: the link is under the full screen, so F11 brings the window back.
  const toggles = [
    ["F11", f11, f11],
    ["Alt+Enter", altEnter, altEnter],
    ["Alt+keypad Enter", altKeypadEnter, altKeypadEnter],
    ["the link", () => clickLink(page, "fullscreen"), f11],
  ];
  for (const [what, on, off] of toggles) {
    const from = (await gameKeys()).length;
    await page.evaluate(() => { window.seen = []; });
    for (const [toggle, want, width] of [[on, "stage", "1280px"], [off, null, "1280px"]]) {
      await toggle();
      const focus = () => page.evaluate(() => document.activeElement.id);
      const ok = await within(5, async () =>
        (await fullScreen()) === want && (await canvasWidth()) === width && (await focus()) === "screen");
      assert.ok(ok, `${what}: full screen ${await fullScreen()}, canvas ${await canvasWidth()}, focus on ${await focus()}`);
    }
    await expectGameKeys(from, []);
    const seen = await page.evaluate(() => window.seen);
    assert.ok(seen.every(([, prevented]) => prevented), `${what}: ${shown(seen)}`);
  }
  // A key held when the full screen comes stops, as in the window.
  const from = (await gameKeys()).length;
  await keyDown("ArrowDown", "ArrowDown", 40);
  const repeating = await within(10, async () => (await gameKeys()).length >= from + 3);
  assert.ok(repeating, "no repeats before F11");
  await press(...F(11));
  await settle();
  const stopped = (await gameKeys()).length;
  await settle();
  assert.equal((await gameKeys()).length, stopped, "repeats after F11");
  await keyUp("ArrowDown", "ArrowDown", 40);
  await press(...F(11));
  await within(5, async () => (await fullScreen()) === null);
});

test("the canvas at the largest whole scale for the window and its pixel ratio, centred", async () => {
  // [CSS width, height, device pixels per CSS pixel, canvas width in CSS pixels]
  const cases = [
    [1000, 800, 1, 640],
    [1010, 800, 2, 960],
    [1400, 800, 2, 960],   // the height decides
    [1400, 1100, 2, 1280],
    [1000, 1100, 1, 640],  // 1.56 across: 1
    [1280, 980, 1, 1280],  // the links beside or over it take no room of the picture's
    [1920, 969, 1, 1280],  // a maximised browser on a 1080p screen
    [320, 240, 1, 320],    // smaller than the picture: all of it, scaled down
    [2000, 1600, 1, 1920],
    [1600, 1200, 1, 1280],
  ];
  for (const [width, height, ratio, css] of cases) {
    await page.setViewport({ width, height, deviceScaleFactor: ratio });
    const what = `${width}x${height} at ${ratio}`;
    const ok = await within(5, async () => (await canvasWidth()) === `${css}px`);
    assert.ok(ok, `${what}: canvas ${await canvasWidth()}, not ${css}px`);
    const { x, y, width: w, height: h } = await (await page.$("#screen")).boundingBox();
    assert.equal(h, css * 3 / 4, what);
    assert.ok(Math.abs(2 * x + w - width) <= 1, `${what}: not centred, at ${x}`);
    assert.ok(y >= 0 && y + h <= height, what);
  }
});

test("typed text reaches a line entry with Shift, Caps Lock and the keypad", async () => {
  await toDescriptionEntry(page, expectTexts, 60);
  const typing = [
    () => page.keyboard.down("Shift"),
    () => press("KeyK", "K", 75, { modifiers: kShift }),
    () => page.keyboard.up("Shift"),
    () => page.keyboard.type("elmo "),
    () => pressCapsLock("KeyR", "R"),
    () => pressCapsLock("KeyU", "U"),
    () => pressCapsLock("KeyN", "N"),
    () => pressCapsLock("KeyS", "s", true),  // Shift with Caps Lock: lower case
    () => press("Space", " ", 32),
    () => press("Numpad4", "4", 100),         // Num Lock on
    () => press("Numpad8", "ArrowUp", 38),    // off: no character
    () => press("Numpad2", "2", 98),
    () => press("Digit1", "!", 49, { modifiers: kShift }),
    () => press("KeyZ", "z", 90),
    () => press("Backspace", "Backspace", 8),
    ...[1, 5, 12].map((n) => () => press(...F(n))),  // no characters either
    () => press("Home", "Home", 36),
    () => press("Tab", "Tab", 9),
  ];
  for (const step of typing) await step();
  const text = "Kelmo RUNs 42!";
  await expectTexts([[22, 20, `[${text}${" ".repeat(41 - text.length)}`]]);
  await press("Enter", "Enter", 13);
  const stored = await within(10, () => page.evaluate(() => {
    const lines = new TextDecoder().decode(window.Module.FS.readFile("/kelmo/tolva.fil")).split("\r\n");
    return lines[0] === " 2 " && lines[32];
  }));
  assert.equal(stored, text);
});
