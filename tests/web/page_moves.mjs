// What the tests of the game's page do on it alike: the title screen as it shows, the top ten
// erased from it, a saved-games file and the saved-games browser showing its games, and a
// file uploaded through the links.
import { writeFileSync } from "node:fs";
import { join } from "node:path";

export const titleTexts = [
  [6, 36, " KELMO  "],
  [12, 27, "by Brevantis"],
  [14, 34, "Version  3.0"],
  [17, 31, "Select Game Option"],
  [19, 27, "A - 1 Player                "],
  [20, 27, "B - 2 Player                "],
  [21, 27, "C - Practice Mode           "],
  [22, 27, "D - Utilities               "],
  [23, 27, "E - Quit                    "],
  [29, 19, "Press a letter to choose an option"],
];

// The top ten erased from the title screen: D, A, Y (expectTexts of the page's canvasReader).
export async function eraseTopTen(page, expectTexts) {
  await page.keyboard.press("d");
  await expectTexts([[17, 29, "Select Utility Option"]]);
  await page.keyboard.press("a");
  await expectTexts([[26, 14, "Are you sure you want to erase the Top Ten?  (y or n)"]]);
  await page.keyboard.press("y");
}

// A saved-games file of games described by `names`, each at `level` (2) with `score` (10,500)
// points, `lives` (3) and `difficulty` (5).
export function savedGames(names, level = 2, { score = 10500, lives = 3, difficulty = 5 } = {}) {
  const slots = [level, 1, 0, lives, 0, score, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 0, 0, 0, 0, 0, 0, 0, 0, difficulty, difficulty - 0.5, 13 - difficulty,
                 75 - 5 * difficulty, 1, 0];
  let out = ` ${names.length} \r\n`;
  const line = (n) => ` ${String(n).replace(/^0\./, ".")} \r\n`;  // a half as " .5 "
  for (const name of names) out += `${name}\r\n` + slots.map(line).join("");
  return Buffer.from(out, "latin1");
}

// The saved-games browser's texts while it lists `names`.
export const browserShows = (names) => [
  [6, 35, "SAVED GAMES"],
  ...names.map((n, i) => [8 + i, 21, n.padEnd(20)]),
  [8 + names.length, 21, " ".repeat(20)],
];

// Uploads `bytes` as `name` (written into `dir` first) through the hidden file input `id`.
export async function upload(page, dir, id, name, bytes) {
  const file = join(dir, name);
  writeFileSync(file, bytes);
  const input = await page.$(`#${id}`);
  await input.uploadFile(file);
}
