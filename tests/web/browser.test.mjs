// The web build in a real browser: headless Chromium on a loopback pourly-server that serves
// the build (--web) and is its backend. POURLY_WEB_DIR is the build (build-web), POURLY_SERVER
// the server program; POURLY_WEB_SHOTS keeps the screenshots in that folder.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import { colourShares, startBrowser, tempFolder, until } from "./browser.mjs";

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
  // Chromium's helper processes may still be writing into the profile for a moment after the
  // browser itself has exited; the folder is temporary, so a late leftover is not a failure.
  try {
    fs.rmSync(tmp, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });
  } catch (error) {
    console.warn(`left ${tmp}: ${error.message}`);
  }
});

// The menu as the desktop build draws it: a sky-blue screen with the white title and the green
// play button, its portrait field centred with a margin at the sides of this wider page. A page
// that failed to draw is one colour.
test("the main menu renders and its services reach the page's origin", async () => {
  const { page, base } = browser;
  const before = browser.serverLines.length;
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
  // The margin beside the field: the game's 9:16 field is kept and centred on this wider page,
  // with the darker board edge at its sides rather than the sky stretched to the page.
  const at = (x, y) => shot.pixels.subarray((y * shot.width + x) * 4, (y * shot.width + x) * 4 + 3);
  const left = at(0, 5);
  const middle = at(Math.floor(shot.width / 2), 5);
  const sum = (p) => p[0] + p[1] + p[2];
  assert.ok(
    sum(left) + 60 < sum(middle),
    `the page's left edge is ${left.join(",")}, not a margin darker than the field's ${middle.join(",")}`,
  );

  // Back on the launch scene closes the desktop's window; a page has none to close.
  for (const type of ["keyDown", "keyUp"]) {
    await page.send("Input.dispatchKeyEvent", { type, key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 });
  }
  const frames = (await page.state()).frames;
  await page.waitFor("frames after Escape", `Module.pourly.frames > ${frames + 10} || Module.pourly.ended`);
  assert.ok(!(await page.state()).ended, "Escape ended the game on the page");

  // The launch scene's requests, GET and form POST, all to the server that served the page.
  const wanted = ["GET /ipAddress 200", "GET /video_games/production/29 200",
    "GET /video_games/topscore/29 200", "POST /store-device-id 200", "GET /generate_204 204"];
  const seenNow = () => browser.serverLines.slice(before).join("\n");
  await until("the launch requests", () => wanted.every((w) => seenNow().includes(w)), 20000).catch(() => {});
  const seen = seenNow();
  for (const w of wanted) assert.ok(seen.includes(w), `no "${w}" in:\n${seen}`);
  assert.equal((await page.state()).summary.offline, false, "the offline panel shows");
});

test("level 1 is won by its replay, and the progress survives a reload", async () => {
  const { page, base } = browser;
  const before = browser.serverLines.length;
  // The solution, then ten idle seconds: while a replay runs every frame is 1/60 s of game time,
  // so the pour (one drop a frame) does not thin out when this machine is slow. The longer
  // replay goes into the page's stored folder, which the next load reads.
  await page.open(`${base}/pourly.html`, 1);
  await page.eval(`(() => {
    const replay = JSON.parse(FS.readFile("/assets/solutions/1.json", { encoding: "utf8" }));
    for (let i = 0; i < 600; i++) replay.frames.push({});
    FS.writeFile("/data/level1.json", JSON.stringify(replay));
    return new Promise((r) => FS.syncfs(false, r));
  })()`);
  await page.open(`${base}/pourly.html?scene=1&replay=/data/level1.json`);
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
  // The page is asked of the server each time; its big files come from the service worker.
  assert.ok(requests.some((l) => /GET \/pourly\.html (200|304)/.test(l)), "the page came from --web");
});

// A line drawn on level 1 with the mouse, then with a finger: each becomes a stroke and sets
// the level in motion. The page is wider than the game's screen, so the points must go through
// the canvas's scaling and the letterbox to land where they were drawn.
test("mouse and touch both draw", async () => {
  const { page, base } = browser;
  const points = Array.from({ length: 12 }, (_, i) => ({ x: 150 + i * 20, y: 560 + i * 4 }));
  const kinds = {
    mouse: async () => {
      const send = (type, p) => page.send("Input.dispatchMouseEvent",
        { type, x: p.x, y: p.y, button: "left", buttons: type === "mouseReleased" ? 0 : 1, clickCount: 1 });
      await send("mousePressed", points[0]);
      for (const p of points.slice(1)) await send("mouseMoved", p);
      await send("mouseReleased", points.at(-1));
    },
    touch: async () => {
      const send = (type, p) => page.send("Input.dispatchTouchEvent",
        { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
      await send("touchStart", points[0]);
      for (const p of points.slice(1)) await send("touchMove", p);
      await send("touchEnd");
    },
  };
  for (const [kind, draw] of Object.entries(kinds)) {
    await page.open(`${base}/pourly.html?scene=1`, 20);
    assert.equal((await page.state()).summary.strokes, 0, kind);
    const now = (await page.state()).frames;
    await page.waitFor("the scene settled", `Module.pourly.frames > ${now + 5}`);
    await draw();
    const summary = await page.waitFor(`the ${kind} stroke`,
      "Module.pourly.summary.strokes >= 1 && JSON.stringify(Module.pourly.summary)").then(JSON.parse);
    assert.equal(summary.strokes, 1, kind);
    assert.equal(summary.physics_started, true, kind);
    assert.ok(summary.ink < 1, `${kind}: the line cost no ink`);
  }
});
