'use strict';
// What every web test needs: the site served, Chromium launched, the readers
// of the terminal harness loaded.
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {launch} = require('./chromium');
const {serve} = require('./server');
const tool = require('./tool');
const {WebConsole, dump, screenText} = require('./console');

// The end-to-end cases' plovenka.cfg where they name none.
const kCfg = Buffer.from('pathtmp=standard\r\nbackup=1\r\ndeltmp=0\r\n');

const root = path.resolve(__dirname, '../../..');
const site = path.resolve(process.env.PLOVENKA_SITE || path.join(root, 'build-web/site'));
const toolsDir = path.resolve(process.env.PLOVENKA_WEB_TESTS || path.join(root, 'build-web/web-tests'));
const testData = path.join(root, 'tests');

async function start(options = {}) {
  const served = options.site || site;
  if (!fs.existsSync(path.join(served, 'index.html'))) throw new Error(`no site in ${served}`);
  const server = await serve(served, options.extra || {});
  const browser = await launch(options);
  const readers = await tool.load(toolsDir);
  return {
    server,
    browser,
    tool: readers,
    async stop() {
      await browser.close();
      await server.close();
    },
  };
}

// The page in a browser context of its own (a store of its own), on the
// files wanted: after the page's first visit the store holds exactly
// plovenka.cfg `cfg` (none where null) and `files` ([name, bytes]...), and the
// program starts afresh on them. The tabs the page opens are in `opened`.
// The context is a new one unless `context` is given.
async function freshConsole(env, {cfg = kCfg, files = [], context: given} = {}) {
  const context = given || (await env.browser.createBrowserContext());
  const opened = [];
  context.on('targetcreated', (target) => opened.push(target));
  const web = await WebConsole.open(env.browser, env.server.url, {context});
  web.context = context;
  web.opened = opened;
  const first = await web.waitState(['waiting', 'ended'], 15000);
  if (!first.ok) throw new Error(`the page never waited for a key (state ${first.screen.state})`);
  for (const f of await web.files()) await web.removeFile(f.name);
  if (cfg) await web.writeFile('plovenka.cfg', cfg);
  for (const [name, bytes] of files) await web.writeFile(name, bytes);
  await web.page.reload({waitUntil: 'load'});
  opened.length = 0;
  web.messages.length = 0;
  return web;
}

// Runs `work(web)` on a fresh console (freshConsole's options), then checks
// that the page reported no error, and closes its context whatever happened.
async function withConsole(env, options, work) {
  const web = await freshConsole(env, options);
  try {
    await work(web);
    assert.deepStrictEqual(web.errors, [], 'errors of the page');
  } finally {
    await web.context.close();
  }
}

// How long a test waits for what the page is to show.
const kWait = 15000;

// The check that the page shows the golden screen `name`
// (tests/golden/NAME.screen), every cell where the program put it, with
// the readers of `getEnv()` (the test file's environment, made later).
function screenExpectation(getEnv) {
  return async (web, name) => {
    const golden = path.join(testData, 'golden', `${name}.screen`);
    let diff = '';
    const r = await web.until((s) => {
      diff = getEnv().tool.screenDifference(golden, dump(s)) || s.misplaced;
      return diff === '';
    }, kWait);
    assert.ok(r.ok, `the page does not show ${name}:\n${diff}\nthe page shows:\n${dump(r.screen)}` +
              `(state ${r.screen.state})\n${web.messages.join('\n')}`);
  };
}

// Waits until `text` is somewhere on the page's console.
async function expectText(web, text) {
  const r = await web.until((s) => screenText(s).includes(text), kWait);
  assert.ok(r.ok, `"${text}" never appeared:\n${dump(r.screen)}`);
}

// A temporary file holding `bytes`, for the readers (which read files).
function tempFile(bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'plovenka-web-'));
  const file = path.join(dir, 'file');
  fs.writeFileSync(file, bytes);
  return {file, remove: () => fs.rmSync(dir, {recursive: true, force: true})};
}

module.exports = {expectText, freshConsole, screenExpectation, start, tempFile, withConsole, root, site, testData, toolsDir};
