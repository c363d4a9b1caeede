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
