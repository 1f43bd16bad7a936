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

after(() => {
  browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

// The colours of the menu as the desktop build draws it: its sky-blue background fills most
// of the screen, with the title and buttons in several other colours; a page that failed to
// draw is one colour (black or white).
test("the main menu renders", async () => {
  const { page, base } = browser;
  await page.open(`${base}/pourly.html`, 30);
  const shot = await page.screenshot(path.join(shots, "menu.png"));
  const shares = Object.entries(colourShares(shot)).sort((a, b) => b[1] - a[1]);
  const [top, share] = shares[0];
  const [r, g, b] = top.split(",").map(Number);
  assert.ok(share > 0.3 && share < 0.95, `background share ${share} of ${top}`);
  assert.ok(b > r + 40 && b >= g, `the background ${top} is not the menu's blue`);
  const visible = shares.filter(([, s]) => s > 0.002).length;
  assert.ok(visible >= 4, `only ${visible} colours on the menu`);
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
