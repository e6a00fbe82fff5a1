'use strict';
// The end-to-end cases of tests/e2e/cases marked `web`, against the site in
// headless Chromium: keys as key events on the console, the screen read from
// the page as displayed and compared with the same golden screens, the run
// log and the files read from the persisted store. Every other case is
// skipped with what it needs that only a terminal or a POSIX system has.
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const {after, before, test} = require('node:test');
const {dump, screenText, sleep} = require('./lib/console');
const {freshConsole, start, tempFile, testData} = require('./lib/harness');
const {typeable} = require('./lib/keys');

const kWait = 15000;
const casesDir = path.join(testData, 'e2e/cases');

// Why a case cannot run in a browser: the first thing it needs that only a
// terminal or a POSIX system gives.
function posixOnly(c) {
  if (c.windowsOnly) return 'a case of the Windows build alone';
  if (c.faults) return `a fault of the fault shim (${c.faults})`;
  if (c.limits.length) return `a resource limit (${c.limits.join(', ')})`;
  if (c.browserKind) return `a BROWSER script that ${c.browserKind === 'reads' ? 'reads the terminal' : c.browserKind === 'desktop' ? 'is a desktop browser' : 'fails'}`;
  if (c.separateInput) return 'standard input on a terminal of its own';
  if (c.env.length) return `the environment (${c.env.map(([n, v]) => `${n}=${v}`).join(' ')})`;
  if (c.cols !== 80 || c.rows !== 25) return `a terminal of ${c.cols}x${c.rows}`;
  if (c.terms.some((t) => t === 'dumb')) return 'a dumb terminal';
  const verbs = {
    signal: 'a signal', killed: 'a process killed by a signal', resize: 'a terminal resized',
    close: 'the terminal or its input closed', stopped: 'job control (stopping)',
    fg: 'job control', scribble: 'another program writing on the terminal',
    paste: 'a paste as terminal bytes', took: 'a paste as terminal bytes',
    idle: "a process's CPU time and wake-ups",
    children: 'child processes', unseen: 'the bytes written on a terminal',
  };
  for (const s of c.steps) {
    if (verbs[s.verb]) return verbs[s.verb];
    if (s.verb === 'unread' && c.steps.indexOf(s) === c.steps.length - 1) return 'typed bytes left for the shell';
    if (s.verb === 'keys' && !typeable(s.arg)) return "a terminal's byte sequences typed as keys";
  }
  return 'not marked web';
}

let env;
before(async () => {
  env = await start();
});
after(async () => {
  if (env) await env.stop();
});

async function expectText(web, name, expectedPath, utf8) {
  const want = fs.readFileSync(expectedPath, 'utf8');
  // The page stores a file the program has closed a moment later, the last
  // lines of the run log after the end among them.
  let got = '';
  let diff = '';
  for (const end = Date.now() + 5000; ;) {
    const bytes = await web.readFile(name);
    got = '<missing>\n';
    if (bytes) {
      const tmp = tempFile(bytes);
      try {
        got = env.tool.masked(tmp.file, utf8);
      } finally {
        tmp.remove();
      }
    }
    diff = env.tool.lineDiff(want, got);
    if (diff === '' || Date.now() > end) break;
    await sleep(50);
  }
  assert.ok(diff === '', `${name} differs from ${expectedPath}:\n${diff}whole file:\n${got}`);
}

// After the end the page shows what the program wrote last, its farewell,
// as text (a terminal shows it on its normal screen): the golden screen's
// characters, without its colours and cursor.
async function expectFarewell(web, golden) {
  const text = fs.readFileSync(golden, 'utf8');
  const want = text.slice(0, text.indexOf('\n--\n') + 1).replace(/\n+$/, '\n');
  let got = '';
  const r = await web.until(() => true);
  for (const end = Date.now() + kWait; ;) {
    got = await web.page.evaluate(() => {
      const farewell = document.getElementById('farewell');
      return farewell && !farewell.hidden ? farewell.textContent : '';
    });
    got = got.split('\n').map((l) => l.replace(/ +$/, '')).join('\n').replace(/\n*$/, '\n');
    if (got === want || Date.now() > end) break;
    await sleep(50);
  }
  const diff = env.tool.lineDiff(want, got);
  assert.ok(diff === '', `the page's farewell is not that of ${golden}:\n${diff}(state ${r.screen.state})`);
}

// The tabs the page opened, by the names of the files they show.
async function expectOpened(web, expectedPath) {
  const names = fs.readFileSync(expectedPath, 'utf8').split(/\r?\n/)
    .filter((l) => l.startsWith('argument ')).map((l) => l.slice(9));
  const tabs = [];
  for (const target of web.opened) {
    if (target.type() !== 'page') continue;
    const page = await target.page();
    await page.waitForFunction(() => document.readyState === 'complete', {timeout: kWait});
    tabs.push(Buffer.from(await page.evaluate(async () => [...new Uint8Array(await (await fetch(location.href)).arrayBuffer())])));
  }
  assert.strictEqual(tabs.length, names.length, `tabs opened: ${web.opened.map((t) => t.url()).join(' ')}`);
  for (let i = 0; i < names.length; ++i) {
    const bytes = await web.readFile(names[i]);
    assert.ok(bytes && bytes.equals(tabs[i]), `tab ${i + 1} does not show the bytes of ${names[i]}`);
  }
}

async function perform(web, c, step) {
  const {verb, arg} = step;
  const where = (screen) => `\nthe page shows:\n${dump(screen)}(state ${screen.state})\n`;
  switch (verb) {
    case 'screen': {
      const golden = path.join(testData, 'golden', `${arg}.screen`);
      if (web.ended) return expectFarewell(web, golden);
      let diff = '';
      const r = await web.until((s) => {
        diff = env.tool.screenDifference(golden, dump(s)) || s.misplaced;
        return diff === '';
      }, kWait);
      assert.ok(r.ok, `the page does not show ${golden}:\n${diff}${where(r.screen)}`);
      return;
    }
    case 'wait': {
      const r = await web.until((s) => screenText(s).includes(arg), kWait);
      assert.ok(r.ok, `"${arg}" never appeared${where(r.screen)}`);
      return;
    }
    case 'keys':
      await web.type(arg);
      return;
    case 'settle':
      assert.ok(await web.settle(), 'the program does not read the keys');
      return;
    case 'exit': {
      const r = await web.waitState('ended', kWait);
      assert.ok(r.ok, `the program is still running${where(r.screen)}`);
      web.ended = true;
      const status = await web.page.evaluate(() => document.body.dataset.exitStatus);
      if (status !== undefined) assert.strictEqual(Number(status), Number(arg), 'exit status');
      return;
    }
    case 'sane': {
      // The page's own end: it says the program has ended and offers to
      // start it again.
      const restart = await web.page.$('#restart');
      assert.ok(restart && (await restart.isVisible()), 'no #restart after the end');
      return;
    }
    case 'log':
      return expectText(web, 'plovenka.log', path.join(testData, 'e2e/logs', `${arg}.log`), false);
    case 'file': {
      const [name, expected, encoding] = arg.split(' ');
      return expectText(web, name, path.join(testData, 'e2e/files', expected), encoding === 'utf8');
    }
    case 'opened':
      return expectOpened(web, path.join(testData, 'e2e/files', arg));
    case 'same': {
      const [a, b] = arg.split(' ');
      const one = await web.readFile(a);
      assert.ok(one, `${a} is missing`);
      assert.ok(one.equals((await web.readFile(b)) || Buffer.alloc(0)), arg);
      return;
    }
    case 'unread':
      // Keys typed after the end reach no one: the page has no shell.
      assert.strictEqual(Number(arg), 0, 'a browser leaves no typed keys to a shell');
      return;
    case 'missing':
      assert.ok(!(await web.files()).some((f) => f.name === arg), `${arg} exists`);
      return;
    case 'files': {
      const have = (await web.files()).map((f) => f.name).sort();
      assert.deepStrictEqual(have, arg.split(' ').filter(Boolean).sort(), 'the files of the store');
      return;
    }
    default:
      throw new Error(`step ${verb} has no meaning in a browser: the case should not be marked web`);
  }
}

const files = fs.readdirSync(casesDir).filter((f) => f.endsWith('.case')).filter((f) => !process.env.PLOVENKA_WEB_CASES || process.env.PLOVENKA_WEB_CASES.split(",").includes(path.basename(f, ".case"))).sort();
// The readers are loaded before the first test runs; the cases are listed now.
for (const file of files) {
  const name = path.basename(file, '.case');
  test(name, async (t) => {
    const c = env.tool.readCase(path.join(casesDir, file));
    if (!c.web) {
      t.skip(posixOnly(c));
      return;
    }
    const web = await freshConsole(env, {cfg: c.cfg, files: c.files});
    try {
      for (const step of c.steps) {
        try {
          await perform(web, c, step);
        } catch (e) {
          e.message = `${c.path}:${step.line}: ${step.verb} ${step.arg}\n${e.message}`;
          throw e;
        }
      }
      assert.deepStrictEqual(web.errors, [], 'errors of the page');
    } catch (e) {
      e.message += web.messages.length ? `\nthe page's console:\n${web.messages.join('\n')}\n` : '';
      throw e;
    } finally {
      await web.context.close();
    }
  });
}
