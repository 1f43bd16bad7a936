// Turns emscripten's output (STAGE: pourly.html, .js, .wasm, .data) into the files a browser
// gets (OUT): the three big files under names that carry their content's hash, so a browser and
// the service worker keep them for good and a new build never mixes with an old one; the page
// with the loader's list of them; the service worker with its cache named after the build; the
// manifest and icons; and a brotli and a gzip copy of every text and binary file, which the
// server picks by Accept-Encoding.
//   node web/package.mjs STAGE OUT
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const [stage, out] = process.argv.slice(2);
if (!stage || !out) {
  console.error("usage: node web/package.mjs STAGE OUT");
  process.exit(2);
}
const here = path.dirname(new URL(import.meta.url).pathname);
const hash = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");

// The hashed names of the three files the page loads.
const files = {};
for (const ext of ["js", "wasm", "data"]) {
  const bytes = fs.readFileSync(path.join(stage, `pourly.${ext}`));
  const name = `pourly.${hash(bytes).slice(0, 16)}.${ext}`;
  files[ext] = { name, size: bytes.length };
  const target = path.join(out, name);
  if (!fs.existsSync(target)) fs.writeFileSync(target, bytes);
}
// Files of earlier builds go, with their compressed copies.
const current = new Set(Object.values(files).map((f) => f.name));
for (const name of fs.readdirSync(out)) {
  const m = /^(pourly\.[0-9a-f]{16}\.(js|wasm|data))(\.br|\.gz)?$/.exec(name);
  if (m && !current.has(m[1])) fs.rmSync(path.join(out, name));
}
for (const old of ["pourly.js", "pourly.wasm", "pourly.data"]) fs.rmSync(path.join(out, old), { force: true });

// The page: emscripten's script tag goes; the loader in it fetches the hashed files itself.
let page = fs.readFileSync(path.join(stage, "pourly.html"), "utf8");
page = page.replace(/<script[^>]*src="pourly\.js"[^>]*><\/script>/, "");
if (!page.includes('"@POURLY_FILES@"')) throw new Error("the page has no @POURLY_FILES@ marker");
page = page.replace('"@POURLY_FILES@"', JSON.stringify(files));
// The loader goes into the page itself: one request less before anything shows.
const loader = fs.readFileSync(path.join(here, "loader.js"), "utf8");
if (!page.includes('<script src="pourly-loader.js"></script>')) throw new Error("the page has no loader tag");
page = page.replace('<script src="pourly-loader.js"></script>', () => `<script>\n${loader}</script>`);
fs.writeFileSync(path.join(out, "pourly.html"), page);

fs.mkdirSync(path.join(out, "icons"), { recursive: true });
for (const icon of ["pourly-192.png", "pourly-512.png"]) {
  fs.copyFileSync(path.join(here, "icons", icon), path.join(out, "icons", icon));
}
fs.copyFileSync(path.join(here, "pourly.webmanifest"), path.join(out, "pourly.webmanifest"));

// The service worker's cache is named after everything it holds, so any change makes a new one.
const cached = ["pourly.html", "pourly.webmanifest", "icons/pourly-192.png", "icons/pourly-512.png",
  ...Object.values(files).map((f) => f.name)];
const build = hash(cached.map((name) => hash(fs.readFileSync(path.join(out, name)))).join("")).slice(0, 16);
let worker = fs.readFileSync(path.join(here, "sw.js"), "utf8");
worker = worker.replace('"@POURLY_BUILD@"', JSON.stringify(build)).replace('"@POURLY_CACHED@"', JSON.stringify(cached));
fs.writeFileSync(path.join(out, "sw.js"), worker);

// Precompressed copies, written only when missing or older than their file (the wasm at brotli's
// best takes a while).
const compressible = ["pourly.html", "sw.js", "pourly.webmanifest", ...Object.values(files).map((f) => f.name)];
for (const name of compressible) {
  const file = path.join(out, name);
  const bytes = fs.readFileSync(file);
  const mtime = fs.statSync(file).mtimeMs;
  const fresh = (copy) => fs.existsSync(copy) && fs.statSync(copy).mtimeMs >= mtime;
  if (!fresh(file + ".gz")) fs.writeFileSync(file + ".gz", zlib.gzipSync(bytes, { level: 9 }));
  if (!fresh(file + ".br")) {
    fs.writeFileSync(file + ".br", zlib.brotliCompressSync(bytes, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }));
  }
}
console.log(`web: packaged build ${build}: ${Object.values(files).map((f) => f.name).join(", ")}`);
