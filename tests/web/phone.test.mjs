// The web build as a phone plays it: headless Chromium emulating a 390x844 phone (DPR 3, touch
// events, the browser's default autoplay policy), driven by touch alone. It installs, plays
// offline from its service worker, starts its sound on the first touch, takes a name through a
// real input, and gets its files compressed and cacheable from pourly-server --web.
// POURLY_WEB_SHOTS keeps the screenshots in that folder.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import path from "node:path";
import { after, before, test } from "node:test";

import { sleep, startBrowser, tempFolder, until } from "./browser.mjs";

const webDir = process.env.POURLY_WEB_DIR || "build-web";
const server = process.env.POURLY_SERVER || "build/pourly-server";
const tmp = tempFolder();
const shots = process.env.POURLY_WEB_SHOTS || tmp;
let browser;
let replayFrames = 0;  // of the level-1 replay that the name entry follows

before(async () => {
  browser = await startBrowser({ webDir, server, tmp, phone: true });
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

// The page's loader lists the build's hashed files.
function buildFiles() {
  const page = fs.readFileSync(path.join(webDir, "pourly.html"), "utf8");
  return JSON.parse(/var POURLY_FILES = (\{.*?\});/.exec(page)[1]);
}

function get(base, name, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(`${base}/${name}`, { headers }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
}

// A game screen point (reference pixels of the 1080x1920 frame, origin centre, y up, shifted to
// the top edge by the slack as the game lays it out) in CSS pixels of a 390x844 page.
function portraitPoint(x, y) {
  const scale = 390 / 1080;
  const slack = (844 / scale - 1920) / 2;
  return { x: 195 + x * scale, y: 422 - (y + Math.sign(y) * (Math.abs(y) >= 480 ? slack : 0)) * scale };
}

// The replay of a level's solution with ten idle seconds after it, in the page's stored folder;
// it starts on the menu with a tap on Play (the next level not won yet), as a player does, so
// the launch scene's kept services (the ads, the connectivity check) run too.
// Returns the replay's length in frames: live input counts only after it. Without `fromMenu`
// it is the solution alone, for a page that opens the level itself (?scene=N).
async function storeReplay(page, level, fromMenu = true) {
  return page.eval(`(() => {
    const replay = JSON.parse(FS.readFile("/assets/solutions/${level}.json", { encoding: "utf8" }));
    const play = [{ pressed: true, held: true, x: 540, y: 1220 }, { released: true }];
    for (let i = 0; i < 90; i++) play.push({});
    if (${fromMenu}) replay.frames = play.concat(replay.frames);
    for (let i = 0; i < 600; i++) replay.frames.push({});
    FS.writeFile("/data/level${level}.json", JSON.stringify(replay));
    return new Promise((r) => FS.syncfs(false, () => r(replay.frames.length)));
  })()`);
}

test("installable: a manifest with its icons and a service worker that keeps the build", async () => {
  const { page, base } = browser;
  await page.open(`${base}/pourly.html`, 5);
  await page.waitFor("the service worker", "navigator.serviceWorker.ready.then((r) => r.active && r.active.state === 'activated')");
  const { installabilityErrors } = await page.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, [], JSON.stringify(installabilityErrors));
  const manifest = await page.send("Page.getAppManifest");
  assert.deepEqual(manifest.errors, []);
  const data = JSON.parse(manifest.data);
  assert.equal(data.display, "standalone");
  assert.equal(data.orientation, "portrait");
  assert.deepEqual(data.icons.map((i) => i.sizes).sort(), ["192x192", "512x512"]);
  for (const icon of data.icons) assert.equal((await get(base, icon.src)).status, 200, icon.src);
  const files = buildFiles();
  const cached = await page.eval(`(async () => {
    const names = await caches.keys();
    const cache = await caches.open(names[0]);
    return JSON.stringify({ names, urls: (await cache.keys()).map((r) => r.url) });
  })()`).then(JSON.parse);
  assert.equal(cached.names.length, 1, "one build, one cache");
  assert.match(cached.names[0], /^pourly-[0-9a-f]{16}$/);
  for (const f of [files.js, files.wasm, files.data]) {
    assert.ok(cached.urls.some((u) => u.endsWith("/" + f.name)), `${f.name} is not cached`);
  }
});

test("files arrive compressed, revalidate, and a download that stalls still completes", async () => {
  const { page, base } = browser;
  const files = buildFiles();
  const br = await get(base, files.wasm.name, { "Accept-Encoding": "gzip, deflate, br" });
  assert.equal(br.headers["content-encoding"], "br");
  assert.equal(br.body.length, fs.statSync(path.join(webDir, files.wasm.name + ".br")).size);
  assert.ok(br.body.length < files.wasm.size * 0.6, `brotli ${br.body.length} of ${files.wasm.size}`);
  assert.equal(br.headers["cache-control"], "public, max-age=31536000, immutable");
  const gz = await get(base, files.data.name, { "Accept-Encoding": "gzip" });
  assert.equal(gz.headers["content-encoding"], "gzip");
  const again = await get(base, files.wasm.name, { "Accept-Encoding": "br", "If-None-Match": br.headers.etag });
  assert.equal(again.status, 304);
  const pageAnswer = await get(base, "pourly.html");
  assert.equal(pageAnswer.headers["cache-control"], "no-cache");
  assert.equal((await get(base, "pourly.html", { "If-Modified-Since": pageAnswer.headers["last-modified"] })).status, 304);
  const range = await get(base, files.wasm.name, { Range: "bytes=0-3" });
  assert.equal(range.status, 206);
  assert.equal(range.body.toString("latin1"), "\0asm");

  // The page itself got the big files compressed (or from its cache, which holds them so).
  const entries = await page.eval(`JSON.stringify(performance.getEntriesByType("resource")
    .filter((e) => /pourly\\.[0-9a-f]{16}\\.(wasm|data)$/.test(e.name))
    .map((e) => [e.name, e.encodedBodySize, e.decodedBodySize]))`).then(JSON.parse);
  assert.ok(entries.length >= 2, JSON.stringify(entries));
  for (const [name, encoded, decoded] of entries) {
    assert.ok(encoded === 0 || encoded < decoded * 0.7, `${name}: ${encoded} of ${decoded} bytes`);
  }

  // A reader that stops for longer than the server's request time (10 s) and then reads on.
  const { port } = new URL(base);
  const received = await new Promise((resolve, reject) => {
    const socket = net.connect(Number(port), "127.0.0.1");
    let bytes = 0;
    let paused = false;
    socket.on("connect", () => socket.write(`GET /${files.wasm.name} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`));
    socket.on("data", (d) => {
      bytes += d.length;
      if (!paused) {
        paused = true;
        socket.pause();
        setTimeout(() => socket.resume(), 11000);
      }
    });
    socket.on("end", () => resolve(bytes));
    socket.on("error", reject);
  });
  assert.ok(received > files.wasm.size, `a stalled reader got ${received} of ${files.wasm.size} bytes`);
});

test("touch alone: the sound starts on the first tap, level 1 is won, and its ad plays out", async () => {
  const { page, base } = browser;
  await page.open(`${base}/pourly.html`, 1);
  replayFrames = await storeReplay(page, 1);
  await page.open(`${base}/pourly.html?replay=/data/level1.json`, 1);
  assert.deepEqual(await page.eval("Module.pourly.audioStates()"), ["suspended"],
    "a page starts its sound suspended until a gesture");
  // A touch on the level's title, which takes no presses.
  const title = portraitPoint(70, 875);
  await page.tap(title.x, title.y);
  await page.waitFor("the sound running", "Module.pourly.audioStates().every((s) => s === 'running')", 10000);
  await page.waitFor("the win", "Module.pourly.summary && Module.pourly.summary.result === 'won'", 90000);
  await page.waitFor("the ad after the win", "Module.pourly.summary.ads_completed >= 1", 60000);
  assert.equal((await page.state()).summary.ads_failed, 0);
  // The game's log reaches the console at its own level: a plain line as information.
  const activation = page.consoleLevels.filter(([, text]) => /^logging app activation/.test(text));
  assert.ok(activation.length >= 1, "no log line reached the console");
  assert.deepEqual([...new Set(activation.map(([level]) => level))], ["info"]);
});

test("the name is typed through a real input over the game's field, and Enter sends it", async () => {
  const { page } = browser;
  // The win opened level 2 above an empty list: the name entry comes once the ad is over.
  const field = await page.waitFor("the name field", "Module.pourly.textField && JSON.stringify(Module.pourly.textField)", 30000).then(JSON.parse);
  // A replay keeps the screen it was made on: the page's own shape counts once it is over.
  await page.waitFor("the replay's end", `Module.pourly.frames > ${replayFrames + 5}`, 60000);
  await page.screenshot(path.join(shots, "phone-name-entry.png"));
  const inputBox = () => page.eval(`JSON.stringify(document.getElementById("text-field").getBoundingClientRect())`).then(JSON.parse);
  // Sideways the panel's close button stays beside the panel, the same way round as upright
  // and no further than the panel has grown, and the input still lies over the field.
  const upright = await controls(page);
  assertOwnTargets(upright, "the name entry");
  const part = (shown, name) => {
    const key = Object.keys(shown).find((n) => n.endsWith(`/NameEntry/${name}`));
    assert.ok(key, `no ${name} among ${Object.keys(shown)}`);
    return shown[key];
  };
  await page.phone({ landscape: true });
  await page.waitFor("the page turned", "innerWidth === 844");
  const turned = await controls(page);
  await page.screenshot(path.join(shots, "phone-landscape-name-entry.png"));
  const offset = (shown) => ({ x: middle(part(shown, "Close")).x - middle(part(shown, "Submit")).x,
    y: middle(part(shown, "Close")).y - middle(part(shown, "Submit")).y });
  const was = offset(upright), now = offset(turned);
  const grew = part(turned, "Field").h / part(upright, "Field").h;
  assert.ok(Math.sign(now.x) === Math.sign(was.x) && Math.sign(now.y) === Math.sign(was.y) &&
    Math.hypot(now.x, now.y) <= Math.hypot(was.x, was.y) * grew + 10,
    `the close button is ${JSON.stringify(now)} from Submit sideways, ${JSON.stringify(was)} upright`);
  const over = (shown) => `(() => {
    const r = document.getElementById("text-field").getBoundingClientRect();
    return Math.abs(r.x + r.width / 2 - ${middle(part(shown, "Field")).x}) < 2 &&
      Math.abs(r.y + r.height / 2 - ${middle(part(shown, "Field")).y}) < 2;
  })()`;
  await page.waitFor("the input over the field sideways", over(turned));
  await page.phone({ landscape: false });
  await page.waitFor("the page upright", "innerWidth === 390");
  await page.waitFor("the input back over the field", over(upright));
  const box = await inputBox();
  assert.ok(box.height >= 44, `the name field is ${box.height} CSS px high`);
  assert.equal(field.text, "", "no name saved yet");
  await page.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitFor("the input focused", "document.activeElement && document.activeElement.id === 'text-field'");
  await page.waitFor("the field selected", "Module.pourly.textField.focused");
  await page.eval(`document.getElementById("text-field").value = "", document.getElementById("text-field").dispatchEvent(new Event("input")), 0`);
  await page.waitFor("the field emptied", "Module.pourly.textField.text === ''");
  await page.send("Input.insertText", { text: "Ann Lee" });
  await page.waitFor("the name typed", "Module.pourly.textField.text === 'Ann Lee'");
  // Backspaces, then a word composed the way a phone keyboard does: nothing reaches the game
  // until the composition ends.
  for (let i = 0; i < 3; i++) {
    for (const type of ["rawKeyDown", "keyUp"]) {
      await page.send("Input.dispatchKeyEvent", { type, key: "Backspace", code: "Backspace", windowsVirtualKeyCode: 8 });
    }
  }
  await page.waitFor("three backspaces", "Module.pourly.textField.text === 'Ann '");
  await page.send("Input.imeSetComposition", { text: "B", selectionStart: 1, selectionEnd: 1 });
  await sleep(300);
  assert.equal((await page.state()).textField.text, "Ann ", "a composition half done reached the game");
  await page.send("Input.insertText", { text: "Bo" });
  await page.waitFor("the word composed", "Module.pourly.textField.text === 'Ann Bo'");
  const before = (await page.state()).summary.scores_submitted;
  for (const type of ["keyDown", "keyUp"]) {
    await page.send("Input.dispatchKeyEvent", { type, key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 });
  }
  await page.waitFor("the score sent", `Module.pourly.summary.scores_submitted > ${before}`, 20000);
  assert.ok(browser.serverLines.some((l) => /POST \/video_games\/.* 200/.test(l)), "no upload reached the server");
});

// Every control a press reaches has a fingertip's square of its own: its rectangle grown to
// 44 CSS px about its middle (as the hit test grows a small one) overlaps no other's.
function assertOwnTargets(shown, where) {
  const grown = Object.entries(shown).map(([name, c]) => {
    const w = Math.max(c.w, 44), h = Math.max(c.h, 44);
    return [name, { x: c.x + c.w / 2 - w / 2, y: c.y + c.h / 2 - h / 2, w, h }];
  });
  for (const [i, [a, ra]] of grown.entries()) {
    for (const [b, rb] of grown.slice(i + 1)) {
      const apart = ra.x + ra.w <= rb.x || rb.x + rb.w <= ra.x || ra.y + ra.h <= rb.y || rb.y + rb.h <= ra.y;
      assert.ok(apart, `${where}: the fingertip targets of ${a} and ${b} overlap`);
    }
  }
}

test("controls take a fingertip: each its own at 390x844, and a tap just beside the pause button pauses", async () => {
  const { page, base } = browser;
  for (const [url, where] of [["?scene=LevelMenu", "the level select"], ["", "the menu"]]) {
    await page.open(`${base}/pourly.html${url}`, 20);
    assertOwnTargets(await controls(page), where);
  }
  await page.open(`${base}/pourly.html?scene=1`, 20);
  assert.equal((await page.state()).summary.paused, false);
  assertOwnTargets(await controls(page), "the level");
  // 20 px right of the pause button's centre, towards the hint: outside the drawn button and
  // nearer it than the hint.
  const pause = portraitPoint(320, 875);
  await page.tap(pause.x + 20, pause.y);
  await page.waitFor("the pause panel", "Module.pourly.summary.paused === true", 10000);
  assertOwnTargets(await controls(page), "the pause panel");
  await page.screenshot(path.join(shots, "phone-paused.png"));
});

test("a touch line draws one stroke, a second finger draws nothing, and turning keeps the aspect", async () => {
  const { page, base } = browser;
  await page.open(`${base}/pourly.html?scene=1`, 20);
  const frames = (await page.state()).frames;
  await page.waitFor("the scene settled", `Module.pourly.frames > ${frames + 5}`);
  const a = Array.from({ length: 10 }, (_, i) => ({ x: 90 + i * 14, y: 470 + i * 3, id: 1 }));
  const b = Array.from({ length: 10 }, (_, i) => ({ x: 120 + i * 14, y: 600 - i * 3, id: 2 }));
  await page.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [a[0]] });
  await page.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [a[0], b[0]] });
  for (let i = 1; i < a.length; i++) {
    await page.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [a[i], b[i]] });
    await sleep(16);
  }
  await page.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [a.at(-1)] });
  await page.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const summary = await page.waitFor("the stroke", "Module.pourly.summary.strokes >= 1 && JSON.stringify(Module.pourly.summary)").then(JSON.parse);
  const later = (await page.state()).frames;
  await page.waitFor("a few frames more", `Module.pourly.frames > ${later + 10}`);
  assert.equal((await page.state()).summary.strokes, 1, "two fingers drew two strokes");
  assert.ok(summary.ink < 1);
  const portrait = await page.screenshot(path.join(shots, "phone-portrait.png"));
  assert.equal(portrait.width, 390 * 3);

  // Turned mid-level: the page becomes landscape, the field keeps 9:16 in the middle.
  await page.phone({ landscape: true });
  const turned = (await page.state()).frames;
  await page.waitFor("frames after turning", `Module.pourly.frames > ${turned + 10}`);
  const shot = await page.screenshot(path.join(shots, "phone-landscape.png"));
  assert.equal(shot.width, 844 * 3);
  const at = (x, y) => shot.pixels.subarray((y * shot.width + x) * 4, (y * shot.width + x) * 4 + 3);
  const sum = (p) => p[0] + p[1] + p[2];
  const edge = at(2, Math.floor(shot.height / 2)), middle = at(Math.floor(shot.width / 2), 10);
  assert.ok(sum(edge) + 60 < sum(middle), `the edge ${edge.join(",")} is no margin beside the field ${middle.join(",")}`);
  assert.equal((await page.state()).summary.strokes, 1, "the stroke survives the turn");
  await page.phone({ landscape: false });
});

// The controls a press reaches now, in CSS pixels of the page, by name.
async function controls(page) {
  await page.eval("Module.pourly.controls = null, Module.pourly.controlsWanted = true, 0");
  return page.waitFor("the controls", `Module.pourly.controls && (() => {
    const box = Module.canvas.getBoundingClientRect();
    const sx = box.width / Module.canvas.width, sy = box.height / Module.canvas.height;
    return JSON.stringify(Object.fromEntries(Module.pourly.controls.map((c) => [c.name,
      { x: box.left + c.x * sx, y: box.top + c.y * sy, w: c.w * sx, h: c.h * sy }])));
  })()`).then(JSON.parse);
}
const middle = (c) => ({ x: c.x + c.w / 2, y: c.y + c.h / 2 });

// Held sideways the 9:16 field keeps its aspect in the middle (219 of 844 CSS px wide) and the
// controls use the width: the level's corner buttons move into the side margins at a
// fingertip's size, a panel grows as far as the height lets it, and nothing is drawn smaller
// than upright. Turned back, everything is where it was.
test("landscape: the controls are drawn at least as large as upright, the corner ones in the margins at 44 CSS px", async () => {
  const { page, base } = browser;
  await page.open(`${base}/pourly.html?scene=1`, 20);
  const upright = await controls(page);
  const bar = ["Home", "Reload", "Hint", "Pause/PauseButton/Button"]
    .map((n) => Object.keys(upright).find((k) => k.endsWith(n)));
  assert.ok(bar.every(Boolean), `the level's buttons: ${Object.keys(upright)}`);
  await page.tap(middle(upright[bar[3]]).x, middle(upright[bar[3]]).y);
  await page.waitFor("the pause panel", "Module.pourly.summary.paused === true", 10000);
  const panelUpright = await controls(page);
  assert.ok(Object.keys(panelUpright).length >= 5, `the pause panel: ${Object.keys(panelUpright)}`);

  await page.phone({ landscape: true });
  await page.waitFor("the page turned", "innerWidth === 844");
  const panelTurned = await controls(page);
  await page.screenshot(path.join(shots, "phone-landscape-paused.png"));
  assert.deepEqual(Object.keys(panelTurned).sort(), Object.keys(panelUpright).sort());
  for (const [name, c] of Object.entries(panelTurned)) {
    const was = panelUpright[name];
    assert.ok(c.w >= was.w - 0.5 && c.h >= was.h - 0.5, `${name}: ${c.w}x${c.h} turned, ${was.w}x${was.h} upright`);
    assert.ok(c.y >= 0 && c.y + c.h <= 390 && c.x >= 0 && c.x + c.w <= 844, `${name} leaves the screen`);
  }
  // The sound and the music switch by touch, and switch back.
  for (const [button, field] of [["Sound", "sound"], ["Music", "music"]]) {
    const at = middle(Object.entries(panelTurned).find(([n]) => n.endsWith(button))[1]);
    for (const want of [false, true]) {
      await page.tap(at.x, at.y);
      await page.waitFor(`${field} ${want ? "on" : "off"}`, `Module.pourly.summary.${field} === ${want}`, 10000);
    }
  }
  const resume = Object.entries(panelTurned).find(([n]) => n.endsWith("Resume"))[1];
  await page.tap(middle(resume).x, middle(resume).y);
  await page.waitFor("the game resumed", "Module.pourly.summary.paused === false", 10000);
  const turned = await controls(page);
  await page.screenshot(path.join(shots, "phone-landscape-level.png"));
  const field = { left: 422 - 390 * 9 / 32, right: 422 + 390 * 9 / 32 };
  for (const name of bar) {
    const c = turned[name], was = upright[name];
    assert.ok(c, `${name} is not reachable turned`);
    assert.ok(Math.min(c.w, c.h) >= 44, `${name} is drawn ${c.w}x${c.h} CSS px`);
    assert.ok(c.w >= was.w && c.h >= was.h, `${name}: smaller than upright`);
    assert.ok(c.x + c.w <= field.left || c.x >= field.right, `${name} lies over the field`);
    assert.ok(c.x >= 0 && c.x + c.w <= 844 && c.y >= 0 && c.y + c.h <= 390, `${name} leaves the screen`);
  }

  // The score list sideways: the board is too tall to grow much, its close button still
  // reaches a fingertip's size.
  await page.open(`${base}/pourly.html`, 30);
  const menu = await controls(page);
  const board = Object.entries(menu).find(([n]) => n.endsWith("/Canvas/Leaderboard"))[1];
  await page.tap(middle(board).x, middle(board).y);
  const list = await until("the score list", async () => {
    const shown = await controls(page);
    return Object.keys(shown).some((n) => n.endsWith("Leaderboard/Close")) && shown;
  }, 20000);
  const close = Object.entries(list).find(([n]) => n.endsWith("Leaderboard/Close"))[1];
  assert.ok(Math.min(close.w, close.h) >= 44 - 0.5, `the list's close button is drawn ${close.w}x${close.h}`);
  assert.ok(close.x >= 0 && close.y >= 0 && close.x + close.w <= 844 && close.y + close.h <= 390);
  await page.screenshot(path.join(shots, "phone-landscape-leaderboard.png"));

  // The level select sideways: its buttons ten to a row, each at a fingertip's size (the open
  // ones are listed; the locked ones are drawn alike).
  await page.open(`${base}/pourly.html?scene=LevelMenu`, 5);
  const grid = Object.entries(await controls(page)).filter(([n]) => /\/Grid\/\d+$/.test(n)).map(([, c]) => c);
  assert.ok(grid.length >= 1, "no level button reachable");
  for (const c of grid) {
    assert.ok(Math.min(c.w, c.h) >= 44, `a level button is drawn ${c.w}x${c.h} CSS px`);
    assert.ok(c.x >= 0 && c.x + c.w <= 844 && c.y >= 0 && c.y + c.h <= 390, "a level button leaves the screen");
  }
  await page.screenshot(path.join(shots, "phone-landscape-levels.png"));
  await page.open(`${base}/pourly.html?scene=1`, 20);

  await page.phone({ landscape: false });
  await page.waitFor("the page upright", "innerWidth === 390");
  const back = await controls(page);
  for (const name of bar) {
    for (const k of ["x", "y", "w", "h"]) {
      assert.ok(Math.abs(back[name][k] - upright[name][k]) < 0.5, `${name}.${k} moved after turning back`);
    }
  }
});

// Offline the overlay covers the screen, as it must: the level is played by a page that opens
// it itself, which starts no connectivity check; the menu's check shows the overlay.
test("offline: the game loads from its cache and plays by replay, the overlay shows, and it goes when the network returns", async () => {
  const { page, base } = browser;
  await page.open(`${base}/pourly.html`, 1);
  await storeReplay(page, 2, false);
  await browser.stopServer();
  try {
    assert.equal(await get(base, "pourly.html").then(() => "up", () => "down"), "down");
    await page.open(`${base}/pourly.html?scene=2&replay=/data/level2.json`, 1);
    await page.waitFor("the win offline", "Module.pourly.summary && Module.pourly.summary.result === 'won'", 90000);
    await page.open(`${base}/pourly.html`, 1);
    await page.waitFor("the offline overlay", "Module.pourly.summary && Module.pourly.summary.offline === true", 60000);
    await page.screenshot(path.join(shots, "phone-offline.png"));
  } finally {
    await browser.startServer();
  }
  await page.waitFor("the overlay gone", "Module.pourly.summary.offline === false", 60000);
});

// The home key right after a win: the page is hidden, and the game is paused, before the result
// shows; the page is then thrown away, as a phone does with a page in the background.
test("a win left within its first two seconds is kept", async () => {
  const { page, base } = browser;
  await page.open(`${base}/pourly.html`, 1);
  await storeReplay(page, 3, false);
  assert.equal(await page.storeInt("Star3"), 0);
  await page.open(`${base}/pourly.html?scene=3&replay=/data/level3.json`, 1);
  await page.waitFor("the win", "Module.pourly.summary && Module.pourly.summary.result === 'won'", 90000);
  const synced = (await page.state()).synced || 0;
  await page.eval(`Object.defineProperty(document, "visibilityState", { get: () => "hidden" }),
    document.dispatchEvent(new Event("visibilitychange")), 0`);
  // Within the two seconds (120 frames of the replay) before the result would store the win.
  await page.waitFor("the store written", `Module.pourly.synced > ${synced}`, 10000);
  await page.send("Page.navigate", { url: "about:blank" });
  await until("the page gone", () => page.eval("location.href === 'about:blank'").catch(() => false), 10000);
  await page.open(`${base}/pourly.html`, 5);
  assert.ok((await page.storeInt("Star3")) >= 1, "the win was lost with the page");
});

// A build like this one with a changed runtime script and wasm: new hashed names, a new page
// and worker.
function nextBuild() {
  const next = path.join(tmp, "next-build"), stage = path.join(tmp, "next-stage");
  fs.mkdirSync(path.join(next, "icons"), { recursive: true });
  fs.mkdirSync(stage, { recursive: true });
  for (const f of fs.readdirSync(webDir)) {
    const from = path.join(webDir, f);
    if (fs.statSync(from).isFile()) fs.copyFileSync(from, path.join(next, f));
  }
  for (const f of ["pourly.html", "pourly.js", "pourly.wasm", "pourly.data"]) {
    fs.copyFileSync(path.join(webDir, "stage", f), path.join(stage, f));
  }
  fs.appendFileSync(path.join(stage, "pourly.js"), "\n// the next build\n");
  // A custom section at the wasm's end ("next", empty) leaves the module as it was.
  fs.appendFileSync(path.join(stage, "pourly.wasm"), Buffer.from([0, 5, 4, ...Buffer.from("next")]));
  execFileSync(process.execPath, [path.join(path.dirname(new URL(import.meta.url).pathname), "../../web/package.mjs"), stage, next]);
  const page = fs.readFileSync(path.join(next, "pourly.html"), "utf8");
  return { dir: next, files: JSON.parse(/var POURLY_FILES = (\{.*?\});/.exec(page)[1]),
    build: /const BUILD = "([0-9a-f]{16})"/.exec(fs.readFileSync(path.join(next, "sw.js"), "utf8"))[1] };
}

// The installed game meets a new build: the page shows its loading bar while the new files
// arrive, then runs the new script, and the worker's cache holds that build alone.
test("a new build replaces the installed one whole, with the loading bar while it arrives", async () => {
  const { page, base } = browser;
  await page.open(`${base}/pourly.html`, 5);
  await page.waitFor("the service worker", "navigator.serviceWorker.ready.then((r) => r.active && r.active.state === 'activated')");
  const old = buildFiles(), next = nextBuild();
  assert.notEqual(next.files.js.name, old.js.name);
  assert.notEqual(next.files.wasm.name, old.wasm.name);
  await browser.stopServer();
  await browser.startServer({ files: next.dir });
  try {
    // The bar's widths as the page sets them: the service worker fetches past the page's
    // network emulation, so a slow line alone does not keep the bar in sight long enough to poll.
    const { identifier } = await page.send("Page.addScriptToEvaluateOnNewDocument", { source: `
      window.barWidths = [];
      new MutationObserver((changes) => {
        for (const c of changes) if (c.target.classList.contains("fill")) barWidths.push(parseFloat(c.target.style.width));
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ["style"] });` });
    await page.eval("Module.pourly = null, 0");
    await page.send("Page.navigate", { url: `${base}/pourly.html` });
    await page.waitFor("the first frame", "window.Module && Module.pourly && Module.pourly.frames >= 5", 60000);
    await page.send("Page.removeScriptToEvaluateOnNewDocument", { identifier });
    assert.equal(await page.eval(`getComputedStyle(document.getElementById("loading")).display`), "none");
    const widths = await page.eval("JSON.stringify(window.barWidths)").then(JSON.parse);
    assert.ok(widths.some((w) => w > 0 && w < 100) && Math.max(...widths) === 100, `the bar went ${widths}`);
    const scripts = await page.eval(`JSON.stringify(performance.getEntriesByType("resource").map((e) => e.name))`).then(JSON.parse);
    for (const kind of ["js", "wasm"]) {
      assert.ok(scripts.some((u) => u.endsWith("/" + next.files[kind].name)), `the page did not load the new ${kind}`);
      assert.ok(!scripts.some((u) => u.endsWith("/" + old[kind].name)), `the page loaded the old ${kind}`);
    }
    const cached = await page.waitFor("the old cache gone", `(async () => {
      const reg = await navigator.serviceWorker.ready;
      if (!reg.active || !reg.active.scriptURL.endsWith("/sw.js")) return false;
      const names = await caches.keys();
      if (names.length !== 1 || names[0] !== "pourly-${next.build}") return false;
      const urls = (await (await caches.open(names[0])).keys()).map((r) => r.url);
      return urls.length && JSON.stringify(urls);
    })()`, 60000).then(JSON.parse);
    for (const kind of ["js", "wasm"]) {
      assert.ok(cached.some((u) => u.endsWith("/" + next.files[kind].name)), `the new ${kind} is not cached`);
      assert.ok(!cached.some((u) => u.endsWith("/" + old[kind].name)), `the old ${kind} is still cached`);
    }
  } finally {
    await browser.stopServer();
    await browser.startServer();
  }
  // Back on this build, which the worker installs again.
  await page.open(`${base}/pourly.html`, 5);
  await page.waitFor("this build cached again", `caches.keys().then((n) => n.length === 1 && n[0] !== "pourly-${next.build}")`, 60000);
});

// The game's writes of its store to IndexedDB never start (a write already under way when
// this runs began before the win, so it cannot carry it).
const holdSyncs = "FS.syncfs = function () {}, 0";

// A tab swiped away runs its pagehide and nothing after it; a killed renderer runs nothing. The
// game's own writes to IndexedDB are held back here, so only the page's last write on leaving
// can carry the win; killed, the store still opens with its last completed write.
test("a tab closed outright keeps the win it had not written yet; a killed one keeps the last completed write", async () => {
  const { base } = browser;
  let page = browser.page;
  await page.open(`${base}/pourly.html`, 1);
  await storeReplay(page, 4, false);
  await storeReplay(page, 5, false);
  assert.equal(await page.storeInt("Star4"), 0);
  await page.open(`${base}/pourly.html?scene=4&replay=/data/level4.json`, 1);
  await page.eval(holdSyncs);
  await page.waitFor("the win stored in the game", `Module.ccall("pourly_store_int", "number", ["string"], ["Star4"]) >= 1`, 120000);
  page = await browser.replaceTab();
  await page.open(`${base}/pourly.html`, 5);
  assert.ok((await page.storeInt("Star4")) >= 1, "the win went with the closed tab");

  await page.open(`${base}/pourly.html?scene=5&replay=/data/level5.json`, 1);
  await page.eval(holdSyncs);
  await page.waitFor("the next win stored in the game", `Module.ccall("pourly_store_int", "number", ["string"], ["Star5"]) >= 1`, 120000);
  page = await browser.replaceTab({ crash: true });
  await page.open(`${base}/pourly.html`, 5);
  assert.ok((await page.storeInt("Star4")) >= 1, "the last completed write was lost");
  assert.equal(await page.storeInt("Star5"), 0, "a killed page wrote after all: this test no longer kills it");
});
