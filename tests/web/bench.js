'use strict';
// The figures of the page (a benchmark, not a test): the payload of a first
// visit, the time from navigation to the complete splash screen beside a
// floor page of the same toolchain (tests/web/floor), a key typed at a line
// input to its paint, and the memory of the page at the splash screen; and a
// returning visit's start and keys with an empty run log and a long one.
//   tests/web/run.sh bench [ROUNDS] [--write]   (--write: into docs/PERFORMANCE.md)
//   tests/web/run.sh bench log [ROUNDS] [--write]   (the run log's figures)
const fs = require('fs');
const path = require('path');
const {WebConsole, dump, servedModule, sleep} = require('./lib/console');
const {root, start, testData, toolsDir} = require('./lib/harness');

const rounds = Number(process.argv.find((a) => /^\d+$/.test(a)) || 15);
const write = process.argv.includes('--write');
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// In every page before its scripts: when the state became "waiting" (ms
// from the navigation's start), and the WebAssembly memories made.
function instrument() {
  window.__memories = [];
  const keep = (result) => {
    const instance = result.instance || result;
    for (const e of Object.values(instance.exports || {})) {
      if (e instanceof WebAssembly.Memory) window.__memories.push(e);
    }
    return result;
  };
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = (...a) => instantiate.apply(WebAssembly, a).then(keep);
  const streaming = WebAssembly.instantiateStreaming;
  if (streaming) WebAssembly.instantiateStreaming = (...a) => streaming.apply(WebAssembly, a).then(keep);
  new MutationObserver(() => {
    if (document.body && document.body.dataset.state === 'waiting' && !window.__waitingAt) {
      window.__waitingAt = performance.now();
    }
  }).observe(document, {attributes: true, subtree: true, attributeFilter: ['data-state']});
  // The main thread's tasks over 50 ms, as [start, duration].
  window.__longTasks = [];
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.__longTasks.push([e.startTime, e.duration]);
    }).observe({type: 'longtask', buffered: true});
  } catch {
    // no long tasks reported by this browser
  }
}

// The conditions of a visit: the CPU slowed `cpu` times, the network
// throttled as DevTools does (round trip in ms, bits per second down/up).
const kNetworks = {
  'slow 4G': {latency: 150, down: 1.6e6, up: 750e3},
  '3G': {latency: 400, down: 400e3, up: 400e3},
};
async function throttle(cdp, {cpu = 1, network = null} = {}) {
  if (cpu !== 1) await cdp.send('Emulation.setCPUThrottlingRate', {rate: cpu});
  if (network) {
    const n = kNetworks[network];
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: n.latency, downloadThroughput: n.down / 8, uploadThroughput: n.up / 8,
    });
  }
}

// The longest task of the start (up to the first wait for a key).
const longestTask = (page) => page.evaluate(() =>
  window.__longTasks.filter(([at]) => at <= window.__waitingAt).reduce((m, [, d]) => Math.max(m, d), 0));

async function visit(env, url, check, conditions = {}) {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(instrument);
  const cdp = await page.createCDPSession();
  await throttle(cdp, conditions);
  const web = new WebConsole(page, cdp);
  web.errors = [];
  web.messages = [];
  const before = env.server.sent.length;
  await page.goto(url, {waitUntil: 'load', timeout: 60000});
  await page.waitForFunction(() => window.__waitingAt, {timeout: 60000});
  if (check) await check(web);
  const ms = await page.evaluate(() => window.__waitingAt);
  return {web, context, ms, longest: await longestTask(page), sent: env.server.sent.slice(before)};
}

// A first visit and then a repeat one (a new navigation once the service
// worker keeps the site), in the same conditions.
async function visitTwice(env, check, conditions) {
  const first = await visit(env, env.server.url, check, conditions);
  const page = first.web.page;
  await page.waitForFunction(() => navigator.serviceWorker.controller, {timeout: 60000});
  await page.waitForNetworkIdle({idleTime: 300, timeout: 60000}).catch(() => {});
  await page.goto(env.server.url, {waitUntil: 'load', timeout: 60000});
  await page.waitForFunction(() => window.__waitingAt, {timeout: 60000});
  if (check) await check(first.web);
  const repeat = await page.evaluate(() => window.__waitingAt);
  const longest = Math.max(first.longest, await longestTask(page));
  await first.context.close();
  return {first: first.ms, repeat, longest};
}

// The starts in every condition, each round visiting the page (first and
// repeat) and the floor page in turn; on a throttled network fewer rounds.
async function startFigures(env, check, rounds) {
  const lines = [];
  const floorUrl = `${env.server.url}floor/`;
  for (const [label, conditions, n] of [
    ['unthrottled', {}, rounds],
    ['4x CPU', {cpu: 4}, rounds],
    ['slow 4G (1.6 Mbit/s, 150 ms)', {network: 'slow 4G'}, Math.max(3, Math.round(rounds / 4))],
    ['3G (400 kbit/s, 400 ms)', {network: '3G'}, Math.max(3, Math.round(rounds / 4))],
  ]) {
    const first = [];
    const repeat = [];
    const floor = [];
    let longest = 0;
    for (let i = 0; i < n; ++i) {
      // DevTools throttles the page's network, not its service worker's:
      // on a throttled network only the first visit counts.
      const p = conditions.network ? await visit(env, env.server.url, check, conditions) : await visitTwice(env, check, conditions);
      if (conditions.network) {
        p.first = p.ms;
        await p.context.close();
      }
      first.push(p.first);
      repeat.push(p.repeat);
      longest = Math.max(longest, p.longest);
      const f = await visit(env, floorUrl, null, conditions);
      floor.push(f.ms);
      await f.context.close();
    }
    const [a, f] = [median(first), median(floor)];
    const r = conditions.network ? 0 : median(repeat);
    const again = conditions.network ? '' : `repeat visit ${r.toFixed(1)} ms, ${(r / a).toFixed(2)}x the first; `;
    lines.push(`${label}: first visit ${a.toFixed(1)} ms, ${(a / f).toFixed(2)}x the floor page's ${f.toFixed(1)} ms; ` +
               `${again}longest task of the start ${longest.toFixed(0)} ms (medians of ${n})`);
  }
  return lines;
}

// In a page of the site: keys from their keydown to the change of the
// console and to the end of the frame that paints it (a message posted in
// the frame's animation callback arrives after its paint).
function watchKeys() {
  window.__keys = [];
  const consoleEl = document.getElementById('console');
  let pending = null;
  const painted = new MessageChannel();
  painted.port1.onmessage = (e) => {
    const entry = window.__keys[e.data];
    if (entry && !entry.painted) entry.painted = performance.now();
  };
  consoleEl.addEventListener('keydown', (e) => {
    if (e.key === 'Control' || e.key === 'Shift') return;
    pending = {down: performance.now(), changed: 0, frame: 0, painted: 0};
    const entry = pending;
    requestAnimationFrame((t) => {
      entry.frame = performance.now();
      entry.frameTime = t;
    });
    window.__keys.push(entry);
  }, true);
  new MutationObserver(() => {
    if (!pending || pending.changed) return;
    pending.changed = performance.now();
    const index = window.__keys.length - 1;
    requestAnimationFrame(() => painted.port2.postMessage(index));
  }).observe(consoleEl, {childList: true, subtree: true, characterData: true});
}

const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
};

// A returning visit with a run log of `size` bytes (lines of the program's
// own, as a thousand calculations leave them): the starts of `rounds` reloads,
// and the keys of the main menu's About and back, each of which writes lines
// of the log.
async function logVisit(env, size, rounds) {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(instrument);
  const web = new WebConsole(page, await page.createCDPSession());
  await page.goto(env.server.url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.__waitingAt, {timeout: 15000});
  await page.evaluate(async (url, size) => {
    const block = new TextEncoder().encode(
      'Nastaven\xed hmotnosti = 70 \r\nProcedura - Tapeta\r\nZa\xe8\xe1tek - tapeta\r\nKonec - tapeta\r\n' +
      'Objem hlavy = d\xe9lka * \x9a\xed\xf8ka * v\xfd\x9aka = .2 * .15 * .25 = .0075 \r\n');
    const bytes = new Uint8Array(size);
    for (let at = 0; at < size; at += block.length) bytes.set(block.subarray(0, Math.min(block.length, size - at)), at);
    const {storage} = await import(url);
    if (size) await storage.write('plovenka.log', bytes);
    else await storage.remove('plovenka.log');
  }, await servedModule(page, 'storage.js'), size);
  const starts = [];
  for (let i = 0; i < rounds; ++i) {
    await page.reload({waitUntil: 'load'});
    await page.waitForFunction(() => window.__waitingAt, {timeout: 30000});
    starts.push(await page.evaluate(() => window.__waitingAt));
  }
  await web.type('x');
  await web.waitState('waiting');
  await page.evaluate(watchKeys);
  for (let i = 0; i < 100; ++i) {
    for (const key of ['3', '<Enter>', 'x']) {
      await web.type(key);
      await page.waitForFunction(() => window.__keys.length && window.__keys.at(-1).painted, {timeout: 10000});
      await web.waitState('waiting');
    }
  }
  const keys = await page.evaluate(() => window.__keys);
  const stored = (await page.evaluate(async (url) => (await import(url)).storage.list(), await servedModule(page, 'storage.js')))
    .find((f) => f.name === 'plovenka.log');
  await context.close();
  const paint = keys.map((e) => e.painted - e.down);
  return {start: median(starts), paint50: percentile(paint, 50), paint90: percentile(paint, 90),
          keys: keys.length, logSize: stored ? stored.size : 0};
}

async function logFigures(env, rounds) {
  const empty = await logVisit(env, 0, rounds);
  const long = await logVisit(env, 28 << 20, rounds);
  const mb = (n) => (n / 1048576).toFixed(1);
  return [
    `a returning visit, run log of ${mb(empty.logSize)} MiB at its end: start ${empty.start.toFixed(1)} ms (median of ${rounds}); ` +
      `key to paint p50 ${empty.paint50.toFixed(1)} ms, p90 ${empty.paint90.toFixed(1)} ms (${empty.keys} keys)`,
    `a returning visit, run log of ${mb(long.logSize)} MiB at its end: start ${long.start.toFixed(1)} ms (median of ${rounds}); ` +
      `key to paint p50 ${long.paint50.toFixed(1)} ms, p90 ${long.paint90.toFixed(1)} ms (${long.keys} keys)`,
    `the long log against the empty one: start ${(long.start / empty.start).toFixed(2)}x, key to paint p50 ${(long.paint50 / empty.paint50).toFixed(2)}x`,
  ];
}

// Puts the lines between the markers `<!-- NAME -->` and
// `<!-- end of NAME -->` of docs/PERFORMANCE.md (at its end when it has none).
function writeFigures(name, lines) {
  const doc = path.join(root, 'docs/PERFORMANCE.md');
  const before = fs.readFileSync(doc, 'utf8');
  const begin = `<!-- ${name} -->`;
  const end = `<!-- end of ${name} -->`;
  const block = `${begin}\n    ${lines.join('\n    ')}\n${end}`;
  const at = before.indexOf(begin);
  const out = at >= 0
    ? before.slice(0, at) + block + before.slice(before.indexOf(end) + end.length)
    : `${before.trimEnd()}\n\n${block}\n`;
  fs.writeFileSync(doc, out);
}

async function main() {
  if (process.argv[2] === 'log') {
    const env = await start();
    try {
      const lines = await logFigures(env, rounds);
      console.log(lines.join('\n'));
      if (write) writeFigures('web log figures', lines);
    } finally {
      await env.stop();
    }
    return;
  }
  const floorDir = path.join(toolsDir, 'floor');
  const extra = {};
  for (const f of fs.readdirSync(floorDir)) extra[`/floor/${f}`] = path.join(floorDir, f);
  const env = await start({extra});
  const splash = path.join(testData, 'golden', 'splash.screen');
  const isSplash = async (web) => {
    const s = await web.screen();
    const diff = env.tool.screenDifference(splash, dump(s));
    if (diff) throw new Error(`not the splash screen when the page waits:\n${diff}`);
  };
  try {
    // Payload: everything the first visit fetched, the service worker's
    // copies for offline use among them, once the page has been quiet.
    const first = await visit(env, env.server.url, isSplash);
    await first.web.page.waitForNetworkIdle({idleTime: 1000, timeout: 15000}).catch(() => {});
    await sleep(500);
    const sent = env.server.sent.slice(0);
    const payload = sent.reduce((n, s) => n + s.gzipped, 0);
    const raw = sent.reduce((n, s) => n + s.bytes, 0);
    // Memory at the splash screen.
    const memory = await first.web.page.evaluate(() => ({
      heap: performance.memory ? performance.memory.usedJSHeapSize : 0,
      wasm: window.__memories.reduce((n, m) => n + m.buffer.byteLength, 0),
    }));
    const heapUsage = await first.web.cdp.send('Runtime.getHeapUsage');
    await first.context.close();

    const starts = await startFigures(env, isSplash, rounds);

    // A key at the main menu's "Volba?": from its keydown to the change of
    // the console, and whether that was before the next frame began.
    const k = await visit(env, env.server.url, isSplash);
    await k.web.type('x');
    await k.web.waitState('waiting');
    await k.web.page.evaluate(() => {
      window.__keys = [];
      const consoleEl = document.getElementById('console');
      let pending = null;
      consoleEl.addEventListener('keydown', (e) => {
        if (e.key === 'Control' || e.key === 'Shift') return;
        pending = {down: performance.now(), changed: 0, frame: 0};
        const entry = pending;
        requestAnimationFrame((t) => {
          entry.frame = performance.now();
          entry.frameTime = t;
        });
        window.__keys.push(entry);
      }, true);
      new MutationObserver(() => {
        if (pending && !pending.changed) pending.changed = performance.now();
      }).observe(consoleEl, {childList: true, subtree: true, characterData: true});
    });
    for (let i = 0; i < 100; ++i) {
      await k.web.type(i % 2 ? '<BS>' : '1');
      await k.web.page.waitForFunction(() => window.__keys.length && window.__keys.at(-1).changed && window.__keys.at(-1).frame, {timeout: 5000});
    }
    const keys = await k.web.page.evaluate(() => window.__keys);
    await k.context.close();
    const latency = keys.map((e) => e.changed - e.down);
    const inFrame = keys.filter((e) => e.changed <= e.frame).length;

    const lines = [
      `payload of a first visit: ${(raw / 1024).toFixed(1)} KiB as sent (${(payload / 1024).toFixed(1)} KiB gzip-compressed, ${sent.length} requests)`,
      ...sent.map((s) => `    ${s.name.padEnd(30)} ${String(s.bytes).padStart(8)} bytes sent (${(s.encoding || 'identity').padEnd(8)})  ${String(s.gzipped).padStart(7)} gzipped`),
      'navigation to the complete splash screen:',
      ...starts.map((line) => `    ${line}`),
      `a key at the line input to its change of the console: median ${median(latency).toFixed(2)} ms; before the next frame: ${inFrame} of ${keys.length}`,
      `memory at the splash screen: JS heap ${(memory.heap / 1048576).toFixed(2)} MiB used (${(heapUsage.usedSize / 1048576).toFixed(2)} MiB by the DevTools heap usage), WebAssembly memory ${(memory.wasm / 1048576).toFixed(2)} MiB`,
    ];
    const text = lines.join('\n');
    console.log(text);
    if (write) writeFigures('web figures', lines);
  } finally {
    await env.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
