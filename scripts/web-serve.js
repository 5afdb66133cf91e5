// Serves a built page folder with the types a page of WebAssembly needs (application/wasm lets the
// browser compile while it downloads). Only files inside the folder are served. A file's .br or .gz
// copy (scripts/web-pack.js writes them) is sent instead when the browser takes it.
//   node scripts/web-serve.js DIR [PORT] [--host ADDRESS]
// PORT 0 or none: any free port. ADDRESS defaults to 127.0.0.1; 0.0.0.0 (or ::) serves the local
// network too, and the addresses a phone there can open are printed.
'use strict';
const http = require('node:http');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

// The game's files keep their names from build to build, so the browser asks again every time
// (a 304 when nothing changed); the connectivity probe must never come from a cache.
function cacheControl(name) {
  return path.basename(name) === 'online.txt' ? 'no-store' : 'no-cache';
}

// The copy to send for an Accept-Encoding header: brotli before gzip, none when refused (q=0).
function pickEncoding(accept) {
  const taken = new Set();
  for (const part of String(accept || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  if (taken.has('br')) return 'br';
  if (taken.has('gzip')) return 'gzip';
  return null;
}

function statFile(file) {
  try {
    const st = fs.statSync(file);
    return st.isFile() ? st : null;
  } catch {
    return null;
  }
}

function serve(dir, port = 0, host = '127.0.0.1') {
  const root = fs.realpathSync(dir);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(root, '.' + name);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const st = statFile(file);
    if (!st || /\.(gz|br)$/.test(file)) {
      res.writeHead(404).end();
      return;
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': cacheControl(file),
      Vary: 'Accept-Encoding',
    };
    // A copy older than its file is from an earlier build: the file itself is sent then.
    let send = file;
    let size = st.size;
    const encoding = pickEncoding(req.headers['accept-encoding']);
    const suffix = { br: '.br', gzip: '.gz' }[encoding];
    const copy = suffix && statFile(file + suffix);
    if (copy && copy.mtimeMs >= st.mtimeMs) {
      send = file + suffix;
      size = copy.size;
      headers['Content-Encoding'] = encoding;
    }
    headers.ETag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${headers['Content-Encoding'] ? '-' + encoding : ''}"`;
    if (req.headers['if-none-match'] === headers.ETag) {
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') res.end();
    else fs.createReadStream(send).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server);
    });
  });
}

// The addresses to open the page at. A server on every address lists this machine's own network
// addresses (what a phone on the same network types), loopback first.
function pageUrls(host, port, interfaces = os.networkInterfaces()) {
  const url = (address) => `http://${address.includes(':') ? `[${address}]` : address}:${port}/`;
  if (host !== '0.0.0.0' && host !== '::') return [url(host)];
  const urls = [url('127.0.0.1')];
  for (const list of Object.values(interfaces))
    for (const a of list || [])
      if (!a.internal && (a.family === 'IPv4' || a.family === 4 || (host === '::' && !a.address.startsWith('fe80'))))
        urls.push(url(a.address));
  return urls;
}

module.exports = { serve, pageUrls, pickEncoding, cacheControl };

if (require.main === module) {
  const args = process.argv.slice(2);
  let host = '127.0.0.1';
  const rest = [];
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--host') host = args[++i] || host;
    else rest.push(args[i]);
  }
  const dir = rest[0] || 'build/web';
  const port = Number(rest[1] || 0);
  serve(dir, port, host).then(
    (server) => {
      const urls = pageUrls(host, server.address().port);
      console.log(`web: serving ${dir} at ${urls[0]}`);
      for (const u of urls.slice(1)) console.log(`web:   on the network: ${u}`);
      if (urls.length > 1)
        console.log('web: offline play and install need https away from this machine (see the README)');
    },
    (e) => {
      if (e.code === 'EADDRINUSE')
        console.error(`web: port ${port} on ${host} is in use: stop what holds it, or pick another (PORT=${port + 1})`);
      else if (e.code === 'EADDRNOTAVAIL') console.error(`web: ${host} is not an address of this machine`);
      else console.error(`web: cannot serve on ${host}:${port}: ${e.message}`);
      process.exit(1);
    },
  );
}
