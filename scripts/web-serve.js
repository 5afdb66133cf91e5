// Serves a folder on 127.0.0.1 with the types a page of WebAssembly needs (application/wasm lets the
// browser compile while it downloads). Only files inside the folder are served.
//   node scripts/web-serve.js DIR [PORT]     (PORT 0 or none: any free port; the address is printed)
'use strict';
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
};

function serve(dir, port = 0) {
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
    fs.stat(file, (err, st) => {
      if (err || !st.isFile() || (req.method !== 'GET' && req.method !== 'HEAD')) {
        res.writeHead(err || !st.isFile() ? 404 : 405).end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      });
      if (req.method === 'HEAD') res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve };

if (require.main === module) {
  const dir = process.argv[2] || 'build/web';
  serve(dir, Number(process.argv[3] || 0)).then((server) => {
    console.log(`web: serving ${dir} at http://127.0.0.1:${server.address().port}/`);
  });
}
