// Times of the web build in headless Chromium: the first frame after the page starts loading
// (cold, from the caches, and cold on a slow phone with and without compression), and frame
// times (the game's update plus drawing, per animation frame) while 540 drops are on screen: a
// level with three water taps started by a plain tap, so nothing stops the pour.
//   node bench/web/frame_times.mjs [build-web] [build/pourly-server] [scene]
// POURLY_BENCH_SLOW=0 leaves out the slow phone (two loads of a minute or so).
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
// The first frame after a load, in ms from the navigation's start (performance.now()). Cold: no
// cache, no service worker, nothing stored, as on a first visit.
async function firstFrame(url, { cold = false, timeoutMs = 60000 } = {}) {
  await page.send("Page.navigate", { url: "about:blank" });
  if (cold) {
    await page.send("Storage.clearDataForOrigin", { origin: base, storageTypes: "all" });
    await page.send("Network.clearBrowserCache");
  }
  await page.open(url, 1, timeoutMs);
  return Math.round((await page.state()).firstFrameMs);
}
// A phone on a slow network: DevTools' "Slow 4G" (1.6 Mbit/s down, 562.5 ms latency) and a CPU
// four times slower; "identity" asks for the files uncompressed, as they were served before.
async function slowPhone(identity) {
  await page.send("Network.emulateNetworkConditions", { offline: false, latency: 562.5,
    downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 });
  await page.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await page.send("Network.setExtraHTTPHeaders", { headers: identity ? { "Accept-Encoding": "identity" } : {} });
  try {
    return await firstFrame(`${base}/pourly.html`, { cold: true, timeoutMs: 240000 });
  } finally {
    await page.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    await page.send("Network.setExtraHTTPHeaders", { headers: {} });
  }
}
try {
  await page.send("Network.enable");
  const cold = [], cached = [];
  for (let i = 0; i < 3; i++) {
    cold.push(await firstFrame(`${base}/pourly.html?i=${i}`, { cold: true }));
    // The service worker is installed once the first load has run a little.
    await page.waitFor("the service worker", "navigator.serviceWorker.ready.then((r) => !!r.active)");
    cached.push(await firstFrame(`${base}/pourly.html?c=${i}`));
  }
  const slow = process.env.POURLY_BENCH_SLOW === "0" ? {} : {
    first_frame_slow4g_cpu4_ms: await slowPhone(false),
    first_frame_slow4g_cpu4_uncompressed_ms: await slowPhone(true),
  };
  const firstFrames = cold;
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
    first_frame_cold_ms: median(firstFrames),
    first_frame_cached_ms: median(cached),
    ...slow,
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
