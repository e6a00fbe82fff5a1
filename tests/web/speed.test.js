'use strict';
// The site as a slow link and a returning pupil meet it: its files named by
// their content's hash, sent compressed (by the test server and by the
// server of `./setup.sh web serve`), a repeat visit taken from the service
// worker's cache without a question to the server but for the worker
// itself, a start without the network, and a new version of the site: the
// page says it is ready, and the next start is the new one.
const assert = require('node:assert');
const crypto = require('crypto');
const {spawn, execFileSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {after, before, test} = require('node:test');
const {WebConsole, dump} = require('./lib/console');
const {root, site, start, testData} = require('./lib/harness');
const {kHashed, pickEncoding, plainName} = require('./lib/server');

const kWait = 15000;
const kUpdateText = 'Je připravena nová verze Plovenky: projeví se při příštím spuštění stránky.';
const python = process.env.PLOVENKA_PYTHON || 'python3';

// A copy of the site, which the update case builds anew.
let copy;
let env;
before(async () => {
  copy = fs.mkdtempSync(path.join(os.tmpdir(), 'plovenka-site-'));
  fs.cpSync(site, copy, {recursive: true});
  env = await start({site: copy});
});
after(async () => {
  if (env) await env.stop();
  if (copy) fs.rmSync(copy, {recursive: true, force: true});
});

async function expectSplash(web) {
  const golden = path.join(testData, 'golden', 'splash.screen');
  let diff = '';
  const r = await web.until((s) => {
    diff = s.state === 'waiting' ? env.tool.screenDifference(golden, dump(s)) : 'not waiting';
    return diff === '';
  }, kWait);
  assert.ok(r.ok, `the page does not show the splash screen:\n${diff}\n${dump(r.screen)}${web.messages.join('\n')}`);
}

// The page once the service worker controls it (it is registered at the
// program's first wait for a key).
async function controlled(context) {
  const web = await WebConsole.open(env.browser, env.server.url, {context});
  await expectSplash(web);
  await web.page.waitForFunction(() => navigator.serviceWorker.controller, {timeout: kWait});
  return web;
}

const requestsDuring = async (work) => {
  const mark = env.server.sent.length;
  await work();
  return env.server.sent.slice(mark).map((s) => s.name);
};

// Every hashed text file of the site, and the page itself, name the files
// they load by their hashed names: the wasm, the font, the pictures, and the
// modules they import (a plain name, also served, would bypass the cache
// that keeps the hashed files for ever).
test('the site\'s files name one another by their hashed names', () => {
  const names = fs.readdirSync(copy).filter((n) => !/\.(br|gz)$/.test(n));
  const hashedPlain = names.filter((n) => kHashed.test(n)).map(plainName);
  const faults = [];
  for (const name of names.filter((n) => (kHashed.test(n) || n === 'index.html') && /\.(js|css|html)$/.test(n))) {
    const text = fs.readFileSync(path.join(copy, name), 'utf8');
    for (const plain of hashedPlain.filter((n) => !n.endsWith('.js'))) {
      const bare = new RegExp(`(?<![\\w.\\-/])(\\./)?${plain.replace(/[.]/g, '\\.')}(?![\\w\\-]|\\.\\w)`);
      if (bare.test(text)) faults.push(`${plainName(name)} names ${plain}`);
    }
    for (const [, imported] of text.matchAll(/(?:\bfrom\s*|\bimport\s*\(?\s*)['"]\.\/([^'"]+)['"]/g)) {
      if (!kHashed.test(imported)) faults.push(`${plainName(name)} imports ${imported}`);
    }
    for (const [, href] of text.matchAll(/(?:src|href)="([^"]+\.js)"/g)) {
      if (!kHashed.test(href)) faults.push(`${plainName(name)} loads ${href}`);
    }
  }
  assert.deepStrictEqual(faults, []);
});

test('the files a page loads carry their content\'s hash and come compressed, and decode to the files', async () => {
  for (const name of fs.readdirSync(copy)) {
    const m = name.match(kHashed);
    if (!m) continue;
    const plain = name.endsWith('.br') || name.endsWith('.gz') ? null : fs.readFileSync(path.join(copy, name));
    if (plain) assert.strictEqual(crypto.createHash('sha256').update(plain).digest('hex').slice(0, 12), m[1], name);
  }
  const context = await env.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const responses = [];
    page.on('response', (r) => responses.push(r));
    await page.goto(env.server.url, {waitUntil: 'load'});
    const web = new WebConsole(page, await page.createCDPSession());
    web.messages = [];
    await expectSplash(web);
    const seen = [];
    for (const r of responses) {
      const name = new URL(r.url()).pathname.slice(1) || 'index.html';
      const file = path.join(copy, name);
      const headers = r.headers();
      const compressed = fs.existsSync(`${file}.br`);
      seen.push(`${name.replace(/\.[0-9a-f]{12}\./, '.#.')} ${headers['content-encoding'] || 'identity'}`);
      assert.match(headers.vary || '', /Accept-Encoding/i, name);
      assert.strictEqual(headers['content-encoding'] || 'identity', compressed ? 'br' : 'identity', name);
      assert.ok((await r.buffer()).equals(fs.readFileSync(file)), `${name} is not the file`);
      if (kHashed.test(name)) assert.match(headers['cache-control'], /immutable/, name);
      else assert.strictEqual(headers['cache-control'], 'no-cache', name);
    }
    // Everything but the page's address by its hashed name (offline.js and
    // panel.js at the first wait for a key); the font is compressed already.
    assert.deepStrictEqual(seen.sort(), [
      'console.#.woff2 identity',
      'fit.#.js br',
      'focus.#.js br',
      'index.html br',
      'loading.#.js br',
      'offline.#.js br',
      'page.#.css br',
      'page.#.js br',
      'panel.#.js br',
      'plovenka.#.js br',
      'plovenka.#.wasm br',
      'reader.#.js br',
      'storage.#.js br',
    ]);
  } finally {
    await context.close();
  }
});

test('the servers choose brotli, else gzip, as the browser accepts them', async () => {
  const file = path.join(copy, 'index.html');
  const table = [
    ['gzip, deflate, br, zstd', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip;q=0.5', 'gzip'],
    ['*', 'br'],
    ['gzip;q=0, identity', null],
    ['', null],
  ];
  for (const [accept, want] of table) assert.strictEqual(pickEncoding(accept, file), want, `test server, "${accept}"`);

  // The server of `./setup.sh web serve`, on a free port.
  const server = spawn(python, [path.join(root, 'tools/serve_site.py'), copy, '0'], {stdio: ['ignore', 'pipe', 'ignore']});
  try {
    const url = await new Promise((resolve, reject) => {
      server.stdout.once('data', (d) => resolve(String(d).match(/http:\/\/[\d.:]+\//)[0]));
      server.once('exit', () => reject(new Error('the server ended')));
    });
    const get = (name, accept) => new Promise((resolve, reject) => {
      http.get(url + name, {headers: accept === null ? {} : {'Accept-Encoding': accept}}, (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
      }).on('error', reject);
    });
    const decode = {br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (b) => b};
    const wasm = fs.readdirSync(copy).find((n) => /^plovenka\.[0-9a-f]{12}\.wasm$/.test(n));
    for (const [name, plain] of [['', 'index.html'], [wasm, wasm], ['console.woff2', 'console.woff2']]) {
      for (const [accept, want] of table) {
        const r = await get(name, accept);
        const expected = plain.endsWith('.woff2') ? 'identity' : (want || 'identity');
        const coding = r.headers['content-encoding'] || 'identity';
        assert.strictEqual(coding, expected, `${plain}, "${accept}"`);
        assert.match(r.headers.vary, /Accept-Encoding/i);
        assert.strictEqual(Number(r.headers['content-length']), r.body.length);
        assert.ok(decode[coding](r.body).equals(fs.readFileSync(path.join(copy, plain))), `${plain}, "${accept}"`);
        assert.strictEqual(r.headers['cache-control'], kHashed.test(plain) ? 'public, max-age=31536000, immutable' : 'no-cache');
      }
    }
    for (const name of ['nothing.js', '..%2f..%2fetc%2fpasswd', '%2e%2e/CMakeCache.txt', 'index.html%00']) {
      assert.strictEqual((await get(name, 'gzip')).status, 404, name);
    }
  } finally {
    server.kill();
  }
});

test('a repeat visit asks the server for nothing but the worker, and starts without the network', async () => {
  const context = await env.browser.createBrowserContext();
  try {
    const web = await controlled(context);
    assert.ok(await web.page.$eval('#update', (e) => e.hidden), 'an update announced at the first visit');
    web.errors = [];
    web.page.on('pageerror', (e) => web.errors.push(String(e)));
    const asked = await requestsDuring(async () => {
      await web.page.reload({waitUntil: 'load'});
      await expectSplash(web);
    });
    assert.deepStrictEqual(asked.filter((n) => n !== '/sw.js'), [], 'asked of the server at a repeat visit');
    await web.page.setOfflineMode(true);
    await web.page.reload({waitUntil: 'load'});
    await expectSplash(web);
    await web.type('x');
    assert.ok((await web.until((s) => s.state === 'waiting' && dump(s).includes('Volba'), kWait)).ok, 'no main menu offline');
    assert.deepStrictEqual(web.errors, []);
  } finally {
    await context.close();
  }
});

// The page's files as the build takes them, one of them changed.
function rebuildSite(changed) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'plovenka-web-'));
  try {
    const sources = fs.readdirSync(path.join(root, 'web'))
      .filter((n) => /\.(html|js|css|svg)$/.test(n))
      .map((n) => {
        if (!changed[n]) return path.join(root, 'web', n);
        fs.writeFileSync(path.join(dir, n), changed[n](fs.readFileSync(path.join(root, 'web', n), 'utf8')));
        return path.join(dir, n);
      });
    execFileSync(python, [path.join(root, 'tools/web_site.py'), copy, ...sources]);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

test('a new version of the site: the page says it is ready, and the next start is the new one', async () => {
  const context = await env.browser.createBrowserContext();
  const oldVersion = fs.readFileSync(path.join(copy, 'index.html'), 'utf8').match(/data-version="(\w+)"/)[1];
  const sheet = (web) => web.page.evaluate(() => document.querySelector('link[rel=stylesheet]').getAttribute('href'));
  try {
    const web = await controlled(context);
    const oldSheet = await sheet(web);
    rebuildSite({'page.css': (text) => `${text}\n#update { font-style: italic; }\n`});
    const newVersion = fs.readFileSync(path.join(copy, 'index.html'), 'utf8').match(/data-version="(\w+)"/)[1];
    assert.notStrictEqual(newVersion, oldVersion);
    assert.ok(!fs.existsSync(path.join(copy, oldSheet)), 'the old style sheet is still in the site');

    // The start after the change is still the version the browser keeps,
    // whole (its style sheet is gone from the server), and says so.
    await web.page.reload({waitUntil: 'load'});
    await expectSplash(web);
    assert.strictEqual(await web.page.evaluate(() => document.documentElement.dataset.version), oldVersion);
    assert.strictEqual(await sheet(web), oldSheet);
    await web.page.waitForFunction(() => !document.getElementById('update').hidden, {timeout: kWait});
    assert.strictEqual(await web.page.$eval('#update', (e) => e.textContent), kUpdateText);

    // The next start is the new version, from the cache.
    const asked = await requestsDuring(async () => {
      await web.page.reload({waitUntil: 'load'});
      await expectSplash(web);
    });
    assert.strictEqual(await web.page.evaluate(() => document.documentElement.dataset.version), newVersion);
    assert.notStrictEqual(await sheet(web), oldSheet);
    assert.strictEqual(await web.page.$eval('#update', (e) => getComputedStyle(e).fontStyle), 'italic');
    assert.ok(await web.page.$eval('#update', (e) => e.hidden), 'the update is still announced');
    assert.deepStrictEqual(asked.filter((n) => n !== '/sw.js'), [], 'asked of the server at the new version\'s start');
  } finally {
    await context.close();
  }
});
