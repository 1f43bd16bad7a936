// Memory of pourly-server --web while many slow readers hold a download of the wasm: each
// connection asks for the file, takes its first bytes and then stops reading. Prints one JSON
// line: the server's resident memory before, with every reader holding on, and the readers that
// got an answer.
//   node bench/web/slow_readers.mjs [build-web] [build/pourly-server] [readers]
// The readers come from 127.0.0.2 and up, 50 an address (the server's per-address limit is 64).
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";

import { freePort, sleep } from "../../tests/web/browser.mjs";

const webDir = process.argv[2] || "build-web";
const server = process.argv[3] || "build/pourly-server";
const readers = Number(process.argv[4] || 1000);
const page = fs.readFileSync(path.join(webDir, "pourly.html"), "utf8");
const files = /var POURLY_FILES = (\{.*?\});/.exec(page);
const wasm = files ? JSON.parse(files[1]).wasm.name : "pourly.wasm";

const rssKb = (pid) => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))[1]);
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "pourly-readers-"));
const port = await freePort();
const child = spawn(server, ["--host", "127.0.0.1", "--port", String(port), "--db",
  path.join(tmp, "server.db"), "--web", webDir], { stdio: ["ignore", "ignore", "pipe"] });
await new Promise((resolve) => child.stderr.on("data", (d) => /serving on/.test(d) && resolve()));
await sleep(500);
const before = rssKb(child.pid);

const sockets = [];
let answered = 0;
for (let i = 0; i < readers; i++) {
  const socket = net.connect({ port, host: "127.0.0.1", localAddress: `127.0.0.${2 + Math.floor(i / 50)}` });
  // A small window, so the server's side fills at once and the rest waits on the reader.
  socket.on("connect", () => socket.write(`GET /${wasm} HTTP/1.1\r\nHost: x\r\n\r\n`));
  socket.once("data", () => {
    answered++;
    socket.pause();
  });
  socket.on("error", () => {});
  sockets.push(socket);
  if (i % 50 === 49) await sleep(20);
}
const end = Date.now() + 20000;
while (answered < readers && Date.now() < end) await sleep(200);
await sleep(2000);
const held = rssKb(child.pid);
console.log(JSON.stringify({ readers, answered, rss_before_mb: +(before / 1024).toFixed(1),
  rss_held_mb: +(held / 1024).toFixed(1), file: wasm }));
for (const s of sockets) s.destroy();
child.kill("SIGTERM");
fs.rmSync(tmp, { recursive: true, force: true });
