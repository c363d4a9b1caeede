// What the browser tests of the game's page share about the game itself: the keys it was given
// and a saved game to start from.

// The keys the game on `page` has been given so far, from the page's recording.
export async function recordedKeys(page) {
  const text = await page.evaluate(() => window.kelmo.recording());
  return text.split("\n").filter((l) => /^[AW] /.test(l)).map((l) => l.split(" ")[3]
    .replace(/\\x([0-9a-f]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16))));
}

// A saved-games file of one game at level 10 whose challenge stages are all to come.
export function levelTen(description) {
  const slots = [10, 9, 0, 3, 0, 10500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 0, 0, 0, 0, 0, 0, 0, 0, 5, 4.5, 8, 50, 1, 0];
  return Buffer.from(` 1 \r\n${description}\r\n` + slots.map((n) => ` ${n} \r\n`).join(""), "latin1");
}

// From the title screen of `page` to the save dialogue's description entry, by keys: a game at
// level 10 continued, its challenge stage lost when its time is up, the game to be saved.
// `expectTexts` is the page's reader's; `seconds` bounds the wait for the stage's end.
export async function toDescriptionEntry(page, expectTexts, seconds) {
  await page.evaluate((bytes) => {
    window.Module.FS.writeFile("/kelmo/tolva.fil", new Uint8Array(bytes));
  }, [...levelTen("level ten")]);
  await page.keyboard.press("a");
  await expectTexts([[19, 27, "     Select Game Type      "]]);
  await page.keyboard.press("b");
  await expectTexts([[6, 35, "SAVED GAMES"], [8, 21, "level ten"]]);
  await page.keyboard.press("p");
  await expectTexts([[10, 32, "CHALLENGE  STAGE"]]);
  await expectTexts([[27, 18, "Would you like to save your game?   (Y or N)"]], seconds);
  await page.keyboard.press("y");
  await expectTexts([[22, 21, "Select an option below:"]]);
  await page.keyboard.press("a");
  await expectTexts([[21, 21, "Enter a description for your game:"]]);
}
