'use strict';
// The CPU the page costs while the program waits for a key (a benchmark,
// not a test): the CPU time of all of Chromium's processes from 10 s to
// 20 s after the page was loaded (or, for the program, after it first
// waited for a key at the splash screen), beside a blank page in the same
// run. Each visit has a browser of its own, so that nothing else is
// counted:
//   - the blank page (one line of HTML);
//   - the page: the blink has stopped;
//   - the page with the blink made to go on for ever, as it did before;
//   - the page with prefers-reduced-motion (no blink at all).
//   tests/web/run.sh idle [ROUNDS] [--write]   (--write: into docs/PERFORMANCE.md)
const fs = require('fs');
const os = require('os');
const path = require('path');
const {launch} = require('./lib/chromium');
const {serve} = require('./lib/server');
const {WebConsole, sleep} = require('./lib/console');
const {root, site} = require('./lib/harness');

const rounds = Number(process.argv.find((a) => /^\d+$/.test(a)) || 3);
const write = process.argv.includes('--write');
const kSpan = 10000;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// The CPU time (ms) of `pid` and every process below it: the time on a
// CPU of each of their threads (/proc/PID/task/TID/schedstat, in ns).
function cpuMs(pid) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      // The fields after the command's name, which may hold blanks and parentheses.
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  let ns = 0;
  for (const [p] of parents) {
    let q = p;
    while (q && q !== pid) q = parents.get(q);
    if (q !== pid) continue;
    let tasks = [];
    try {
      tasks = fs.readdirSync(`/proc/${p}/task`);
    } catch {
      continue;
    }
    for (const t of tasks) {
      try {
        ns += Number(fs.readFileSync(`/proc/${p}/task/${t}/schedstat`, 'utf8').split(' ')[0]);
      } catch {
        // gone meanwhile
      }
    }
  }
  return ns / 1e6;
}

// The blink as it was before it stopped by itself: for ever.
const kBlinkForEver = '#cursor, #cursor[data-blink="1"] { animation-iteration-count: infinite !important; }';

async function visit(url, {reducedMotion = false, program = true, forEver = false} = {}) {
  const browser = await launch();
  try {
    const pid = browser.process().pid;
    const page = (await browser.pages())[0] || (await browser.newPage());
    if (reducedMotion) await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
    await page.goto(url, {waitUntil: 'load'});
    if (program) {
      const web = new WebConsole(page, await page.createCDPSession());
      const r = await web.waitState('waiting', 15000);
      if (!r.ok) throw new Error('the page never waited for a key');
      await web.focus();
      if (forEver) await page.addStyleTag({content: kBlinkForEver});
    }
    await sleep(kSpan);
    const t0 = cpuMs(pid);
    await sleep(kSpan);
    return cpuMs(pid) - t0;
  } finally {
    await browser.close();
  }
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'plovenka-idle-'));
  const blankFile = path.join(dir, 'blank.html');
  fs.writeFileSync(blankFile, '<!doctype html><title>blank</title><p>Plovenka</p>\n');
  const server = await serve(site, {'/blank.html': blankFile});
  const blank = [];
  const still = [];
  const forEver = [];
  const reduced = [];
  try {
    for (let round = 0; round < rounds; round++) {
      blank.push(await visit(server.url + 'blank.html', {program: false}));
      still.push(await visit(server.url));
      forEver.push(await visit(server.url, {forEver: true}));
      reduced.push(await visit(server.url, {reducedMotion: true}));
    }
  } finally {
    await server.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
  const b = median(blank);
  const figure = (name, xs) =>
    `    ${name.padEnd(52)} ${median(xs).toFixed(1).padStart(6)} ms (${(median(xs) / b).toFixed(2)}x the blank page; ` +
    `${xs.map((x) => x.toFixed(1)).join(', ')})`;
  const lines = [
    `CPU time of all of Chromium's processes from 10 s to 20 s at a key wait, median of ${rounds}:`,
    `    ${'a blank page (one line of HTML)'.padEnd(52)} ${b.toFixed(1).padStart(6)} ms (${blank.map((x) => x.toFixed(1)).join(', ')})`,
    figure('the splash screen, the blink stopped after 10 s', still),
    figure('the splash screen, blinking for ever (as before)', forEver),
    figure('the splash screen with prefers-reduced-motion', reduced),
  ];
  const text = lines.join('\n');
  console.log(text);
  if (write) {
    const file = path.join(root, 'docs/PERFORMANCE.md');
    const doc = fs.readFileSync(file, 'utf8');
    const begin = '<!-- web idle figures -->\n';
    const end = '<!-- end of web idle figures -->';
    const from = doc.indexOf(begin);
    const to = doc.indexOf(end);
    if (from < 0 || to < from) throw new Error('no markers of the idle figures in docs/PERFORMANCE.md');
    const indented = lines.map((l) => '    ' + l).join('\n');
    fs.writeFileSync(file, doc.slice(0, from + begin.length) + indented + '\n' + doc.slice(to));
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
