// The page's server and packer on a small folder of their own (no browser): compressed copies by
// what the client takes, types and cache headers, 304s, a busy port's one line, the addresses a
// phone can open, and the build version the offline worker is stamped with.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { serve, pageUrls, pickEncoding } = require('../../scripts/web-serve.js');
const { pack } = require('../../scripts/web-pack.js');

const SERVE = path.resolve(__dirname, '../../scripts/web-serve.js');

function site() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brawlyard-serve-'));
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>x</title>' + 'page '.repeat(400));
  fs.writeFileSync(path.join(dir, 'brawlyard.wasm'), Buffer.alloc(20000, 7));
  fs.writeFileSync(path.join(dir, 'manifest.webmanifest'), JSON.stringify({ name: 'x'.repeat(300) }));
  fs.writeFileSync(path.join(dir, 'online.txt'), 'ok\n');
  return dir;
}

function get(port, name, headers = {}) {
  return new Promise((resolve, reject) => {
    http
      .get({ host: '127.0.0.1', port, path: name, headers }, (res) => {
        const parts = [];
        res.on('data', (d) => parts.push(d));
        res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
      })
      .on('error', reject);
  });
}

test('Accept-Encoding picks brotli before gzip, and q=0 refuses', () => {
  const cases = [
    ['gzip, deflate, br', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip', 'gzip'],
    ['identity', null],
    ['', null],
    [undefined, null],
  ];
  for (const [accept, want] of cases) assert.equal(pickEncoding(accept), want, String(accept));
});

test('the server sends the copy the client takes, with the type, cache headers and 304s', async () => {
  const dir = site();
  pack(dir);
  const server = await serve(dir);
  const port = server.address().port;
  try {
    const wasm = fs.readFileSync(path.join(dir, 'brawlyard.wasm'));
    const br = await get(port, '/brawlyard.wasm', { 'accept-encoding': 'gzip, br' });
    assert.equal(br.headers['content-encoding'], 'br');
    assert.equal(br.headers['content-type'], 'application/wasm');
    assert.equal(br.headers.vary, 'Accept-Encoding');
    assert.ok(zlib.brotliDecompressSync(br.body).equals(wasm));
    const gz = await get(port, '/brawlyard.wasm', { 'accept-encoding': 'gzip' });
    assert.equal(gz.headers['content-encoding'], 'gzip');
    assert.ok(zlib.gunzipSync(gz.body).equals(wasm));
    const plain = await get(port, '/brawlyard.wasm');
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.ok(plain.body.equals(wasm));
    assert.notEqual(plain.headers.etag, br.headers.etag, 'each copy has its own tag');

    assert.equal((await get(port, '/', { 'accept-encoding': 'br' })).headers['content-type'], 'text/html; charset=utf-8');
    assert.equal((await get(port, '/manifest.webmanifest')).headers['content-type'], 'application/manifest+json');
    assert.equal((await get(port, '/brawlyard.wasm')).headers['cache-control'], 'no-cache');
    const probe = await get(port, '/online.txt', { 'accept-encoding': 'br' });
    assert.equal(probe.headers['cache-control'], 'no-store');
    assert.equal(probe.body.toString(), 'ok\n');

    const again = await get(port, '/brawlyard.wasm', { 'accept-encoding': 'br', 'if-none-match': br.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);

    // The copies themselves are not pages, and a copy older than its file is not sent.
    assert.equal((await get(port, '/brawlyard.wasm.br')).status, 404);
    const later = new Date(Date.now() + 5000);
    fs.writeFileSync(path.join(dir, 'brawlyard.wasm'), Buffer.alloc(10, 1));
    fs.utimesSync(path.join(dir, 'brawlyard.wasm'), later, later);
    const fresh = await get(port, '/brawlyard.wasm', { 'accept-encoding': 'br' });
    assert.equal(fresh.headers['content-encoding'], undefined);
    assert.ok(fresh.body.equals(Buffer.alloc(10, 1)));
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('the worker is stamped with a version that follows the kept files only', () => {
  const dir = site();
  try {
    const first = pack(dir);
    const worker = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
    assert.match(worker, new RegExp(`const VERSION = "${first}"`));
    assert.ok(!worker.includes('@FILES@') && worker.includes('"brawlyard.wasm": "'));
    assert.ok(!worker.includes('"online.txt"'), 'the probe is never kept');
    assert.ok(!worker.includes('.br"') && !worker.includes('"sw.js"'));
    assert.equal(pack(dir), first, 'packing again changes nothing');
    fs.writeFileSync(path.join(dir, 'online.txt'), 'no\n');
    assert.equal(pack(dir), first, 'the probe is not part of the build');
    fs.appendFileSync(path.join(dir, 'index.html'), ' ');
    assert.notEqual(pack(dir), first);
    // A copy whose file is gone goes too.
    fs.rmSync(path.join(dir, 'manifest.webmanifest'));
    pack(dir);
    assert.ok(!fs.existsSync(path.join(dir, 'manifest.webmanifest.gz')));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a busy port is one line and a way out; the network addresses are listed for 0.0.0.0', async () => {
  const dir = site();
  const holder = await serve(dir);
  try {
    const port = holder.address().port;
    const run = spawnSync(process.execPath, [SERVE, dir, String(port)], { encoding: 'utf8', timeout: 10000 });
    assert.equal(run.status, 1);
    assert.equal(run.stdout, '');
    assert.equal(run.stderr.trim().split('\n').length, 1, run.stderr);
    assert.match(run.stderr, new RegExp(`port ${port} .*in use.*PORT=${port + 1}`));
  } finally {
    holder.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  const interfaces = {
    lo: [{ address: '127.0.0.1', family: 'IPv4', internal: true }],
    wlan0: [
      { address: '192.168.1.23', family: 'IPv4', internal: false },
      { address: 'fe80::1', family: 'IPv6', internal: false },
    ],
  };
  assert.deepEqual(pageUrls('0.0.0.0', 8018, interfaces), ['http://127.0.0.1:8018/', 'http://192.168.1.23:8018/']);
  assert.deepEqual(pageUrls('127.0.0.1', 8018, interfaces), ['http://127.0.0.1:8018/']);
  assert.deepEqual(pageUrls('::1', 80, interfaces), ['http://[::1]:80/']);
});
