// The web build in a real browser: headless Chromium on a loopback pourly-server that serves
// the build (--web) and is its backend. POURLY_WEB_DIR is the build (build-web), POURLY_SERVER
// the server program; POURLY_WEB_SHOTS keeps the screenshots in that folder.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import { colourShares, startBrowser, tempFolder } from "./browser.mjs";

const webDir = process.env.POURLY_WEB_DIR || "build-web";
const server = process.env.POURLY_SERVER || "build/pourly-server";
const tmp = tempFolder();
const shots = process.env.POURLY_WEB_SHOTS || tmp;
let browser;

before(async () => {
  browser = await startBrowser({ webDir, server, tmp });
});

after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true, maxRetries: 5 });
});

// The menu as the desktop build draws it: a sky-blue screen with the white title and the green
// play button, kept in its portrait shape (bars at the sides of this wider page). A page that
// failed to draw is one colour.
test("the main menu renders", async () => {
  const { page, base } = browser;
  await page.open(`${base}/pourly.html`, 30);
  const shot = await page.screenshot(path.join(shots, "menu.png"));
  const share = (test) => {
    let n = 0;
    for (let i = 0; i < shot.pixels.length; i += 4) {
      if (test(shot.pixels[i], shot.pixels[i + 1], shot.pixels[i + 2])) n++;
    }
    return n / (shot.width * shot.height);
  };
  const blue = share((r, g, b) => b > r + 30 && b > 150);
  const white = share((r, g, b) => r > 235 && g > 235 && b > 235);
  const green = share((r, g, b) => g > r + 60 && g > b + 20);
  assert.ok(blue > 0.5, `blue ${blue}`);
  assert.ok(white > 0.005, `white ${white}`);
  assert.ok(green > 0.005, `green ${green}`);
  assert.ok(Object.values(colourShares(shot)).filter((s) => s > 0.002).length >= 8, "too few colours");
  // The bars beside the screen: the game's 9:16 is kept, not stretched to the page.
  const left = shot.pixels.subarray(0, 4);
  assert.ok(left[2] < 100, `the page's left edge is ${left[0]},${left[1]},${left[2]}, not a bar`);
});

test("level 1 is won by its replay, and the progress survives a reload", async () => {
  const { page, base } = browser;
  const before = browser.serverLines.length;
  await page.open(`${base}/pourly.html?scene=1&replay=/assets/solutions/1.json`);
  await page.waitFor("the pour", "Module.pourly.particles > 40");
  await page.screenshot(path.join(shots, "level1-pour.png"));
  await page.waitFor("the win stored", `Module.ccall("pourly_store_int", "number", ["string"], ["mu"]) >= 2`);
  assert.equal(await page.storeInt("Star1"), 3, "the replay wins with three stars");
  // The store reaches IndexedDB after the frame that wrote it.
  await page.waitFor("the store written", "!Module.pourly.syncing && Module.pourly.synced >= 1");
  await page.waitFor("the store settled", "(async () => { const n = Module.pourly.synced; await new Promise(r => setTimeout(r, 500)); return !Module.pourly.syncing && Module.pourly.synced == n; })()");

  await page.open(`${base}/pourly.html`, 5);
  assert.ok((await page.storeInt("mu")) >= 2, "level 2 stays open after a reload");
  assert.equal(await page.storeInt("Star1"), 3);

  const requests = browser.serverLines.slice(before);
  assert.ok(requests.some((l) => /GET \/video_games\/topscore\/29 200/.test(l)),
    `no top-score request reached the server:\n${requests.join("\n")}`);
  assert.ok(requests.some((l) => /GET \/pourly\.wasm 200/.test(l)), "the page came from --web");
});
