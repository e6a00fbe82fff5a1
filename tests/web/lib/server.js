'use strict';
// A static web server of one folder on a free port of 127.0.0.1, as any
// static host serves the site: plain files, no special headers. It counts
// what it sends (for the payload figure).
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.woff2': 'font/woff2',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
};

// Serves `root`; `extra` maps further paths ("/floor/index.html") to files.
async function serve(root, extra = {}) {
  const sent = [];
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (name.endsWith('/')) name += 'index.html';
    let file = extra[name];
    if (!file) {
      file = path.join(root, path.normalize(name));
      if (!file.startsWith(root)) file = '';
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404, {'Content-Type': 'text/plain'});
        res.end('not found');
        return;
      }
      // What it counts is counted once the body is on its way, so that the
      // count does not slow the answer.
      const record = {name, bytes: body.length, gzipped: 0};
      sent.push(record);
      res.on('finish', () => setImmediate(() => {
        record.gzipped = zlib.gzipSync(body, {level: 9}).length;
      }));
      res.writeHead(200, {
        'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': 'no-cache',
      });
      res.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {url, sent, close: () => new Promise((resolve) => server.close(resolve))};
}

module.exports = {serve};
