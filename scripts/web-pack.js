// Finishes a built page folder for serving: stamps the offline worker (sw.js) with the build's
// version (a hash of every file it keeps) and each file's own hash, and writes precompressed copies
// (.gz, and .br) beside the files a server may send compressed.
//   node scripts/web-pack.js DIR
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const TEMPLATE = path.join(__dirname, '..', 'app', 'web', 'sw.js');
// Never kept by the worker: the connectivity probe must reach the network, and the worker's own file
// is checked by the browser itself.
const NOT_KEPT = new Set(['sw.js', 'online.txt']);
const COMPRESSED = new Set(['.html', '.js', '.wasm', '.data', '.svg', '.webmanifest', '.json']);
const PLAIN = /\.(gz|br)$/;

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// The files the worker keeps, by name, with their hashes; sorted, so the version does not depend on
// the order the folder lists them in.
function keptFiles(dir) {
  return fs
    .readdirSync(dir, { withFileTypes: true })
    .filter((e) => e.isFile() && !NOT_KEPT.has(e.name) && !PLAIN.test(e.name) && !e.name.startsWith('.'))
    .map((e) => e.name)
    .sort()
    .map((name) => ({ name, hash: sha256(fs.readFileSync(path.join(dir, name))) }));
}

function writeWorker(dir) {
  const files = keptFiles(dir);
  const version = sha256(files.map((f) => `${f.name} ${f.hash}\n`).join('')).slice(0, 16);
  const list = Object.fromEntries(files.map((f) => [f.name, f.hash]));
  const text = fs
    .readFileSync(TEMPLATE, 'utf8')
    .replace("'@VERSION@'", JSON.stringify(version))
    .replace("'@FILES@'", JSON.stringify(list, null, 2));
  fs.writeFileSync(path.join(dir, 'sw.js'), text);
  return version;
}

// A copy is made again only when its source is newer (brotli's best level takes seconds on the
// .wasm); one that would not be smaller is not kept.
function compress(dir) {
  for (const name of fs.readdirSync(dir)) {
    if (!COMPRESSED.has(path.extname(name))) continue;
    const file = path.join(dir, name);
    const st = fs.statSync(file);
    const kinds = [
      ['.gz', (b) => zlib.gzipSync(b, { level: 9 })],
      [
        '.br',
        (b) =>
          zlib.brotliCompressSync(b, {
            params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: b.length },
          }),
      ],
    ];
    let bytes = null;
    for (const [ext, make] of kinds) {
      const out = file + ext;
      if (fs.existsSync(out) && fs.statSync(out).mtimeMs >= st.mtimeMs) continue;
      bytes = bytes || fs.readFileSync(file);
      const packed = make(bytes);
      if (packed.length < bytes.length) fs.writeFileSync(out, packed);
      else fs.rmSync(out, { force: true });
    }
  }
  // A copy whose source is gone would be served for a file that no longer exists.
  for (const name of fs.readdirSync(dir))
    if (PLAIN.test(name) && !fs.existsSync(path.join(dir, name.replace(PLAIN, '')))) fs.rmSync(path.join(dir, name));
}

function pack(dir) {
  const version = writeWorker(dir);
  compress(dir);
  return version;
}

module.exports = { pack, keptFiles };

if (require.main === module) {
  const dir = process.argv[2];
  if (!dir || !fs.statSync(dir, { throwIfNoEntry: false })?.isDirectory()) {
    console.error('usage: node scripts/web-pack.js DIR');
    process.exit(2);
  }
  console.log(`web: build ${pack(dir)} in ${dir}`);
}
