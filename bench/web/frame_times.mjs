// Times of the web build in headless Chromium: the first frame after the page starts loading
// (cold, from the caches, and cold on a slow phone with and without compression), and frame
// times (the game's update plus drawing, per animation frame) while a scene's taps pour, with
// their drops on screen: the developer scenes pour_bench_540 and pour_bench_900 (three and five
// water taps over a closed box, started by a plain tap) unless scenes are named.
//   node bench/web/frame_times.mjs [build-web] [build/pourly-server] [scene,scene...]
// POURLY_BENCH_SLOW=0 leaves out the slow phone (two loads of a minute or so).
// Prints one JSON line. Needs the build of scripts/web and a pourly-server.
import fs from "node:fs";

import { startBrowser, tempFolder } from "../../tests/web/browser.mjs";

const webDir = process.argv[2] || "build-web";
const server = process.argv[3] || "build/pourly-server";
const scenes = (process.argv[4] || "pour_bench_540,pour_bench_900").split(",");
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
// A plain tap starts the scene's taps without drawing; from then on every frame is sampled
// until 600 have run. Frame times of the frames with (nearly) every drop out, and of all those
// with drops.
async function pour(scene) {
  const tap = { screen: { width: 1080, height: 1920 },
    frames: [{ pressed: true, held: true, x: 540, y: 1200 }, { released: true }] };
  await page.eval(`FS.writeFile("/data/bench-tap.json", ${JSON.stringify(JSON.stringify(tap))}),
    new Promise((r) => FS.syncfs(false, r))`);
  await page.open(`${base}/pourly.html?scene=${scene}&replay=/data/bench-tap.json`, 1);
  const started = await page.eval("Module.pourly.samples = [], performance.now()");
  await page.waitFor("the pour's end", "Module.pourly.samples.length > 600", 120000);
  const took = (await page.eval("performance.now()")) - started;
  const samples = await page.eval("JSON.stringify(Module.pourly.samples)").then(JSON.parse);
  const peak = Math.max(...samples.map(([, n]) => n));
  const full = samples.filter(([, n]) => n >= 0.95 * peak).map(([ms]) => ms);
  const pouring = samples.filter(([, n]) => n > 0).map(([ms]) => ms);
  return {
    // A tap makes one drop a frame for 3 s of game time: below 60 frames a second it makes
    // fewer than its 180, so the peak tells how many a run really had on screen.
    frames_per_second: +((samples.length * 1000) / took).toFixed(1),
    peak_drops: peak,
    frames_full: full.length,
    frame_ms_full_median: +median(full).toFixed(2),
    frame_ms_full_p99: +p99(full).toFixed(2),
    frame_ms_pour_median: +median(pouring).toFixed(2),
  };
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
  const pours = {};
  for (const scene of scenes) pours[scene] = await pour(scene);
  console.log(JSON.stringify({
    first_frame_cold_ms: median(cold),
    first_frame_cached_ms: median(cached),
    ...slow,
    pours,
  }));
} finally {
  await browser.close();
  fs.rmSync(tmp, { recursive: true, force: true, maxRetries: 5 });
}
