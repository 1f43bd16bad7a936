// Drives the web build in headless Chromium over the DevTools protocol on 127.0.0.1, with a
// pourly-server serving the build and answering as its backend. Used by the browser test and
// by bench/web/frame_times.mjs.
import { spawn } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

// Node before 22 has no WebSocket of its own: Debian's node-ws serves (NODE_PATH).
function webSocketClass() {
  if (typeof WebSocket !== "undefined") return WebSocket;
  const require = createRequire(import.meta.url);
  for (const name of ["ws", "/usr/share/nodejs/ws"]) {
    try {
      return require(name);
    } catch {}
  }
  throw new Error("no WebSocket: install node-ws (scripts/web does)");
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on("error", reject);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function until(what, check, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
    await sleep(100);
  }
}

// A process whose output lines are kept; `waitFor` resolves on the first line matching.
// `lines` may be shared by several runs of a program; each run's waitFor reads its own.
function start(command, args, lines = []) {
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"] });
  const from = lines.length;
  const waiters = [];
  const take = (data) => {
    for (const line of data.toString().split("\n")) {
      if (!line) continue;
      lines.push(line);
      for (const w of waiters.splice(0)) (w.re.test(line) ? w.resolve(line) : waiters.push(w));
    }
  };
  child.stdout.on("data", take);
  child.stderr.on("data", take);
  return {
    child,
    lines,
    waitFor(re, timeoutMs, what) {
      const seen = lines.slice(from).find((l) => re.test(l));
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`${what}: no line ${re} in time`)), timeoutMs);
        waiters.push({ re, resolve: (l) => (clearTimeout(timer), resolve(l)) });
        // What it said last tells why (a port taken, a bad flag).
        child.on("exit", (code) => reject(new Error(
          `${what} ended (${code}) before ${re}: ${lines.slice(from).slice(-3).join(" | ")}`)));
      });
    },
    stop() {
      if (child.exitCode !== null) return Promise.resolve();
      const gone = new Promise((resolve) => child.on("exit", resolve));
      child.kill("SIGTERM");
      return gone;
    },
  };
}

// The DevTools protocol over one page's WebSocket: send() answers, events go to listeners.
class Page {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    this.console = [];
    this.consoleLevels = [];  // [console method, text]
    socket.addEventListener("message", (event) => {
      const msg = JSON.parse(typeof event.data === "string" ? event.data : event.data.toString());
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        msg.error ? reject(new Error(JSON.stringify(msg.error))) : resolve(msg.result);
      } else if (msg.method === "Runtime.consoleAPICalled") {
        const text = msg.params.args.map((a) => a.value ?? a.description).join(" ");
        this.console.push(text);
        this.consoleLevels.push([msg.params.type, text]);
      } else if (msg.method === "Runtime.exceptionThrown") {
        this.console.push("exception: " + msg.params.exceptionDetails.exception?.description);
      } else if (msg.method === "Inspector.targetCrashed") {
        this.crashed = true;
      }
    });
  }
  send(method, params = {}) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }
  // Loads the page and waits until the game has run `frames` frames; returns the page's state.
  async open(url, frames = 1, timeoutMs = 60000) {
    await this.eval("window.Module && (Module.pourly = null), 0").catch(() => {});
    await this.send("Page.navigate", { url });
    return until(
      `${frames} frames of ${url}`,
      async () => {
        const state = await this.eval("window.Module && Module.pourly && JSON.stringify(Module.pourly)").catch(() => null);
        if (!state) return null;
        const p = JSON.parse(state);
        if (p.ended) throw new Error(`the game ended (${p.exitCode}): ${this.console.slice(-5).join(" | ")}`);
        return p.frames >= frames ? p : null;
      },
      timeoutMs,
    );
  }
  state() {
    return this.eval("JSON.stringify(Module.pourly)").then((s) => JSON.parse(s));
  }
  storeInt(key) {
    return this.eval(`Module.ccall("pourly_store_int", "number", ["string"], [${JSON.stringify(key)}])`);
  }
  // Waits until `expression` is truthy; a timeout says what the page's state was last.
  async waitFor(what, expression, timeoutMs = 60000) {
    try {
      return await until(what, () => this.eval(expression), timeoutMs);
    } catch (error) {
      const state = await this.eval("JSON.stringify(Module.pourly)").catch(() => "none");
      throw new Error(`${error.message}; the page's state: ${state}`);
    }
  }
  // Mobile emulation as a phone: 390x844 CSS pixels at 3 device pixels each (844x390 turned),
  // touch events on.
  async phone({ landscape = false } = {}) {
    await this.send("Emulation.setDeviceMetricsOverride", {
      width: landscape ? 844 : 390, height: landscape ? 390 : 844, deviceScaleFactor: 3, mobile: true,
      screenOrientation: landscape ? { type: "landscapePrimary", angle: 90 } : { type: "portraitPrimary", angle: 0 },
    });
    await this.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  }
  // One finger down and up at a CSS pixel of the page.
  async tap(x, y) {
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
    await sleep(50);
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }
  async screenshot(file) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    const png = Buffer.from(data, "base64");
    if (file) fs.writeFileSync(file, png);
    return decodePng(png);
  }
}

// RGBA pixels of an 8-bit RGB or RGBA PNG, as Chromium writes them.
export function decodePng(png) {
  let pos = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < png.length) {
    const length = png.readUInt32BE(pos);
    const type = png.toString("latin1", pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const colorType = body[9];
      if (body[8] !== 8 || (colorType !== 2 && colorType !== 6)) throw new Error("unexpected PNG kind");
      channels = colorType === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? line[x - channels] : 0;
      const b = prev[x];
      const c = x >= channels ? prev[x - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + add) & 255;
    }
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      out[o] = line[x * channels];
      out[o + 1] = line[x * channels + 1];
      out[o + 2] = line[x * channels + 2];
      out[o + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    prev = line;
  }
  return { width, height, pixels: out };
}

// Share of the image in each colour, rounded to 32 steps a channel: {"r,g,b": share}.
export function colourShares({ width, height, pixels }) {
  const counts = new Map();
  for (let i = 0; i < width * height * 4; i += 4) {
    const key = `${pixels[i] >> 3 << 3},${pixels[i + 1] >> 3 << 3},${pixels[i + 2] >> 3 << 3}`;
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const shares = {};
  for (const [k, n] of counts) shares[k] = n / (width * height);
  return shares;
}

// A pourly-server serving `webDir`, a headless Chromium, and one page of it; with `phone`, the
// page emulates a phone with touch. The browser keeps its default autoplay policy, as a phone's:
// sound starts only after a gesture. stopServer and startServer take the network away and give
// it back (the same port, the same database, the same files unless told).
export async function startBrowser({ webDir, server, tmp, phone = false }) {
  const serverPort = await freePort();
  // Every win may hear its regular ad: the tests play a fresh device, whose first wins the
  // backend's frequency cap would otherwise leave without one.
  const serverArgs = (dir) => ["--host", "127.0.0.1", "--port", String(serverPort), "--db",
    path.join(tmp, "server.db"), "--web", dir, "--ad-free-wins", "0", "--ad-interval", "0"];
  const lines = [];
  let backend = start(server, serverArgs(webDir), lines);
  await backend.waitFor(/serving on/, 20000, "pourly-server");
  const debugPort = await freePort();
  // Chromium refuses to start as root with its sandbox; a user's run keeps it.
  const sandbox = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
  const chromium = start(process.env.POURLY_CHROMIUM || "chromium", [
    "--headless=new", ...sandbox, "--no-first-run", "--no-default-browser-check",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--window-size=540,960",
    `--user-data-dir=${path.join(tmp, "profile")}`, "--remote-debugging-address=127.0.0.1",
    `--remote-debugging-port=${debugPort}`, "about:blank"]);
  await chromium.waitFor(/DevTools listening/, 30000, "chromium");
  const devtools = `http://127.0.0.1:${debugPort}/json`;
  let target = await until("a page target", async () => {
    const r = await fetch(`${devtools}/list`).catch(() => null);
    const list = r && (await r.json());
    return list && list.find((t) => t.type === "page");
  }, 20000);
  const connect = async () => {
    const WS = webSocketClass();
    const socket = new WS(target.webSocketDebuggerUrl);
    await new Promise((resolve, reject) => {
      socket.addEventListener("open", resolve);
      socket.addEventListener("error", reject);
    });
    const page = new Page(socket);
    await page.send("Page.enable");
    await page.send("Runtime.enable");
    await page.send("Inspector.enable");
    if (phone) await page.phone();
    return page;
  };
  const page = await connect();
  return {
    page,
    // The tab goes away outright, closed (its page hears pagehide, as when a player swipes it
    // away) or with `crash` its renderer killed (it hears nothing); a new tab takes its place
    // as `page`.
    async replaceTab({ crash = false } = {}) {
      const old = this.page;
      if (crash) {
        old.send("Page.crash").catch(() => {});
      } else {
        await fetch(`${devtools}/close/${target.id}`);
      }
      if (crash) {
        await until("the renderer killed", () => old.crashed, 20000);
        await fetch(`${devtools}/close/${target.id}`);
      }
      await until("the old tab gone", async () => {
        const list = await (await fetch(`${devtools}/list`)).json();
        return !list.some((t) => t.id === target.id);
      }, 20000);
      old.socket.close();
      target = await (await fetch(`${devtools}/new?about:blank`, { method: "PUT" })).json();
      this.page = await connect();
      return this.page;
    },
    base: `http://127.0.0.1:${serverPort}`,
    serverLines: lines,
    stopServer: () => backend.stop(),
    // Another folder of files (a new build) may be served from then on.
    async startServer({ files = webDir } = {}) {
      backend = start(server, serverArgs(files), lines);
      await backend.waitFor(/serving on/, 20000, "pourly-server");
    },
    async close() {
      this.page.socket.close();
      await Promise.all([chromium.stop(), backend.stop()]);
    },
  };
}

export function tempFolder() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "pourly-web-"));
}
