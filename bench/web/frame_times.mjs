// Times of the web build in headless Chromium: the first frame after the page starts loading,
// and frame times (the game's update plus drawing, per animation frame) while 540 drops are on
// screen: a level with three water taps started by a plain tap, so nothing stops the pour.
//   node bench/web/frame_times.mjs [build-web] [build/pourly-server]
// Prints one JSON line. Needs the build of scripts/web and a pourly-server.
import fs from "node:fs";

import { startBrowser, tempFolder } from "../../tests/web/browser.mjs";

const webDir = process.argv[2] || "build-web";
const server = process.argv[3] || "build/pourly-server";
// Level 29 pours from three water taps: 3 x 180 drops.
const scene = process.argv[4] || "29";
const tmp = tempFolder();
const browser = await startBrowser({ webDir, server, tmp });
const { page, base } = browser;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p99 = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.99)];
try {
  const firstFrames = [];
  for (let i = 0; i < 3; i++) {
    await page.send("Page.navigate", { url: "about:blank" });
    await page.open(`${base}/pourly.html?i=${i}`, 1);
    // performance.now() counts from the navigation's start.
    firstFrames.push((await page.state()).firstFrameMs);
  }
  // A plain tap starts the level without drawing, so no stroke catches the fluid and the drops
  // pile up; the replay goes into the page's stored folder, which survives the next load.
  const tap = { screen: { width: 1080, height: 1920 },
    frames: [{ pressed: true, held: true, x: 540, y: 1200 }, { released: true }] };
  await page.eval(`FS.writeFile("/data/bench-tap.json", ${JSON.stringify(JSON.stringify(tap))}),
    new Promise((r) => FS.syncfs(false, r))`);
  await page.open(`${base}/pourly.html?scene=${scene}&replay=/data/bench-tap.json`, 1);
  await page.eval("Module.pourly.samples = [], 0");
  await page.waitFor("the pour's end", "Module.pourly.samples.length > 600", 120000);
  const samples = await page.eval("JSON.stringify(Module.pourly.samples)").then(JSON.parse);
  // The frames with (nearly) all the fluid out: drops that a heat source melts go early.
  const peak = Math.max(...samples.map(([, n]) => n));
  const full = samples.filter(([, n]) => n >= 0.95 * peak).map(([ms]) => ms);
  const pouring = samples.filter(([, n]) => n > 0).map(([ms]) => ms);
  console.log(JSON.stringify({
    first_frame_ms: Math.round(median(firstFrames)),
    frames_full: full.length,
    frame_ms_full_median: +median(full).toFixed(2),
    frame_ms_full_p99: +p99(full).toFixed(2),
    frame_ms_pour_median: +median(pouring).toFixed(2),
    peak_drops: peak,
  }));
} finally {
  await browser.close();
  fs.rmSync(tmp, { recursive: true, force: true, maxRetries: 5 });
}
