'use strict';
// A static web server of one folder on a free port of 127.0.0.1, as a
// static host serves the site: its files, their brotli or gzip forms (the
// .br or .gz beside them) to a browser that accepts them, and the files whose
// names carry their content's hash as never changing. It counts what it
// sends (for the payload figure).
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
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

const kSuffixes = {br: '.br', gzip: '.gz'};
// A name the site's build gave a file by its content ("page.0123456789ab.js",
// the hash captured), and the plain name it was made from ("page.js").
const kHashed = /\.([0-9a-f]{12})(\.[A-Za-z0-9]+)$/;
const plainName = (name) => name.replace(kHashed, '$2');

// The form of `file` to send for an Accept-Encoding: brotli, else gzip,
// where the browser takes it (q above 0) and the site has it.
function pickEncoding(accept, file) {
  const accepted = new Map();
  for (const part of accept.split(',')) {
    const [coding, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    accepted.set(coding, q ? Number(q.slice(2)) : 1);
  }
  const takes = (coding) => (accepted.has(coding) ? accepted.get(coding) > 0 : (accepted.get('*') || 0) > 0);
  for (const coding of ['br', 'gzip']) {
    if (takes(coding) && fs.existsSync(file + kSuffixes[coding])) return coding;
  }
  return null;
}

// Serves `root`; `extra` maps further paths ("/floor/index.html") to files.
// `rules` (on the server returned, changed at will) makes a slow or failing
// server of a path: {status} answers that status instead of the file;
// {first, hold} sends the file's first bytes and the rest once the promise
// `hold` has resolved.
async function serve(root, extra = {}) {
  const sent = [];
  const rules = new Map();
  const gzippedSizes = new Map(); // file -> its size gzip-compressed
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (name.endsWith('/')) name += 'index.html';
    let file = extra[name];
    if (!file) {
      file = path.join(root, path.normalize(name));
      if (!file.startsWith(root)) file = '';
    }
    // A rule names a file as the page's modules do, without its hash.
    const rule = rules.get(plainName(name));
    if (rule && rule.status) {
      res.writeHead(rule.status, {'Content-Type': 'text/plain', 'Cache-Control': 'no-cache'});
      res.end('refused');
      return;
    }
    const encoding = pickEncoding(req.headers['accept-encoding'] || '', file);
    fs.readFile(encoding ? file + kSuffixes[encoding] : file, (err, body) => {
      if (err) {
        res.writeHead(404, {'Content-Type': 'text/plain'});
        res.end('not found');
        return;
      }
      // The compressed size is counted when it is asked for, so that the
      // count slows no answer.
      sent.push({
        name,
        bytes: body.length,
        encoding: encoding || 'identity',
        get gzipped() {
          if (!gzippedSizes.has(file)) gzippedSizes.set(file, zlib.gzipSync(fs.readFileSync(file), {level: 9}).length);
          return gzippedSizes.get(file);
        },
      });
      const headers = {
        'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': kHashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        'Vary': 'Accept-Encoding',
      };
      if (encoding) headers['Content-Encoding'] = encoding;
      res.writeHead(200, headers);
      if (rule && rule.hold) {
        res.write(body.subarray(0, rule.first));
        rule.hold.then(() => res.end(body.subarray(rule.first)));
        return;
      }
      res.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {url, sent, rules, close: () => new Promise((resolve) => server.close(resolve))};
}

module.exports = {serve, pickEncoding, kHashed, plainName};
