'use strict';
// What only the browser build has, through the page as its user meets it:
// the folder kept across a reload and a closed tab, downloads of the exact
// bytes, an uploaded project opened from the main menu, the report in a new
// tab, the touch keys, a full store, and a new start after the end; one
// folder for two tabs, the run log removed while it is written, files outside
// the application folder, and a store another tab holds.
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {after, before, test} = require('node:test');
const {WebConsole, dump, screenText, servedModule, sleep} = require('./lib/console');
const {launch} = require('./lib/chromium');
const {expectText, freshConsole, screenExpectation, start, tempFile, testData, withConsole} = require('./lib/harness');

const kWait = 15000;
let env;
before(async () => {
  env = await start();
});
after(async () => {
  if (env) await env.stop();
});

// The worked example's project, as the end-to-end cases seed it.
const kWorked = Buffer.from(
  ' 70 \r\n 9.81 \r\n 998.2 \r\n .2 \r\n .15 \r\n .25 \r\n .12 \r\n .1 \r\n .6 \r\n .35 \r\n .2 \r\n .1 \r\n' +
  ' .06 \r\n .65 \r\n .18 \r\n .09 \r\n .03 \r\n .18 \r\n .09 \r\n .85 \r\n .26 \r\n .1 \r\n .08 \r\n 0 \r\n');
const kOldProject = Buffer.from('old project\r\n');

const expectScreen = screenExpectation(() => env);

// The file as the end-to-end cases compare it with tests/e2e/files/EXPECTED.
function expectFile(bytes, expected, utf8 = false) {
  assert.ok(bytes, `no file for ${expected}`);
  const tmp = tempFile(bytes);
  try {
    const diff = env.tool.lineDiff(fs.readFileSync(path.join(testData, 'e2e/files', expected), 'utf8'),
                                   env.tool.masked(tmp.file, utf8));
    assert.strictEqual(diff, '', `differs from ${expected}`);
  } finally {
    tmp.remove();
  }
}

// From the splash screen: the direct volume of 0.09 m³, saved as x.swi.
async function saveDirectVolume(web, answer = 'a') {
  await expectScreen(web, 'splash');
  await web.type('s1<Enter>80<Enter>2<Enter>2<Enter>2<Enter>0.09<Enter>');
  await expectText(web, 'Uložit projekt');
  await web.type(`${answer}<Enter>`);
  await expectText(web, 'BEZ přípony');
  await web.type('x<Enter>');
}

// The file's lines as the end-to-end cases compare them with
// tests/web/logs/EXPECTED (written anew with PLOVENKA_UPDATE_GOLDEN=1).
function expectLog(bytes, expected) {
  assert.ok(bytes, `no file for ${expected}`);
  const tmp = tempFile(bytes);
  try {
    const got = env.tool.masked(tmp.file, false);
    const file = path.join(testData, 'web/logs', expected);
    if (process.env.PLOVENKA_UPDATE_GOLDEN === '1') fs.writeFileSync(file, got);
    assert.strictEqual(env.tool.lineDiff(fs.readFileSync(file, 'utf8'), got), '', `differs from ${expected}`);
  } finally {
    tmp.remove();
  }
}

// The lines of an end-to-end case's expected log, from line `from` (counted from 0).
function e2eLogLines(name, from = 0) {
  return fs.readFileSync(path.join(testData, 'e2e/logs', name), 'utf8').split('\n').slice(from).join('\n');
}

// The panel's row of the file `name`, once the panel lists it.
function panelRow(web, name) {
  return web.page.waitForSelector(`xpath/.//tbody[@id="file-list"]/tr[td[1][normalize-space()="${name}"]]`,
                                  {timeout: kWait});
}

async function endAtResults(web) {
  await web.type('3<Enter>');
  await expectScreen(web, 'end_screen');
  await web.type('k');
  assert.ok((await web.waitState('ended', kWait)).ok, 'the program did not end');
}

test('a saved project survives a reload and a closed tab', () =>
  withConsole(env, {}, async (web) => {
    await saveDirectVolume(web);
    await expectScreen(web, 'whole_direct_volume');
    await web.page.reload({waitUntil: 'load'});
    await expectScreen(web, 'splash');
    expectFile(await web.readFile('x.swi'), 'direct_volume.swi');
    await web.page.close();
    const again = await WebConsole.open(env.browser, env.server.url, {context: web.context});
    await expectScreen(again, 'splash');
    expectFile(await again.readFile('x.swi'), 'direct_volume.swi');
    await again.type('x2<Enter>');
    await expectText(again, 'BEZ přípony');
    await again.type('x<Enter>');
    await expectScreen(again, 'whole_direct_volume');
  }));

test('a download gives the exact bytes of the file', () =>
  withConsole(env, {files: [['dobry.swi', kWorked]]}, async (web) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'plovenka-download-'));
    try {
      const browserCdp = await env.browser.target().createCDPSession();
      await browserCdp.send('Browser.setDownloadBehavior',
                            {behavior: 'allow', downloadPath: dir, browserContextId: web.context.id});
      await web.page.click('#files > summary');
      const row = await web.page.waitForSelector('xpath/.//tbody[@id="file-list"]/tr[td[1][normalize-space()="dobry.swi"]]');
      const button = await row.waitForSelector('xpath/.//button[normalize-space()="Stáhnout"]');
      await button.click();
      const file = path.join(dir, 'dobry.swi');
      for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await sleep(50);
      assert.ok(fs.readFileSync(file).equals(kWorked), 'the downloaded bytes');
    } finally {
      fs.rmSync(dir, {recursive: true, force: true});
    }
  }));

test('an uploaded project opens through the main menu', () =>
  withConsole(env, {}, async (web) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'plovenka-upload-'));
    try {
      fs.writeFileSync(path.join(dir, 'nahrany.swi'), kWorked);
      await web.page.click('#files > summary');
      const input = await web.page.$('#upload');
      await input.uploadFile(path.join(dir, 'nahrany.swi'));
      for (let i = 0; i < 100 && !(await web.readFile('nahrany.swi')); ++i) await sleep(50);
      assert.ok((await web.readFile('nahrany.swi')).equals(kWorked), 'the stored bytes');
      await expectScreen(web, 'splash');
      await web.type('x');
      await expectScreen(web, 'main_menu');
      await web.type('2<Enter>');
      await expectText(web, 'BEZ přípony');
      await web.type('nahrany<Enter>');
      await expectScreen(web, 'calc_results_worked');
    } finally {
      fs.rmSync(dir, {recursive: true, force: true});
    }
  }));

test('the report opens in a new tab with its exact bytes', () =>
  withConsole(env, {files: [['vzor.swi', kWorked]]}, async (web) => {
    await expectScreen(web, 'splash');
    await web.type('x2<Enter>');
    await expectText(web, 'BEZ přípony');
    await web.type('vzor<Enter>');
    await expectScreen(web, 'calc_results_worked');
    await web.type('1<Enter>');
    await expectText(web, 'BEZ přípony');
    await web.type('vzor<Enter>');
    await expectScreen(web, 'calc_results_worked');
    for (let i = 0; i < 100 && !web.opened.some((t) => t.type() === 'page'); ++i) await sleep(50);
    const tab = await web.opened.find((t) => t.type() === 'page').page();
    await tab.waitForFunction(() => document.readyState === 'complete', {timeout: kWait});
    const shown = Buffer.from(await tab.evaluate(async () =>
      [...new Uint8Array(await (await fetch(location.href)).arrayBuffer())]));
    const stored = await web.readFile('vzor.htm');
    assert.ok(stored && shown.equals(stored), 'the tab shows the bytes of vzor.htm');
    expectFile(stored, 'worked.htm', true);
    assert.match(await tab.evaluate(() => document.body.innerText), /PLAVE/);
    if (process.env.PLOVENKA_REPORT_TAB_SCREENSHOT) {
      await tab.screenshot({path: process.env.PLOVENKA_REPORT_TAB_SCREENSHOT, fullPage: true});
    }
    // The next report's tab takes the place of the first one's bytes: the
    // page keeps the object URL of the last report only.
    const first = tab.url();
    await web.type('1<Enter>');
    await expectText(web, 'BEZ přípony');
    await web.type('druha<Enter>');
    await expectScreen(web, 'calc_results_worked');
    for (let i = 0; i < 100 && web.opened.filter((t) => t.type() === 'page').length < 2; ++i) await sleep(50);
    const second = web.opened.filter((t) => t.type() === 'page')[1].url();
    const reads = (url) => web.page.evaluate((u) => fetch(u).then((r) => r.ok, () => false), url);
    assert.deepStrictEqual([await reads(first), await reads(second)], [false, true],
                           'the first report\'s URL is revoked, the last one\'s is not');
  }));

test('the touch keys type on a device without a keyboard', () =>
  withConsole(env, {}, async (web) => {
    await web.cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    await web.cdp.send('Emulation.setEmulatedMedia', {
      features: [{name: 'pointer', value: 'coarse'}, {name: 'any-pointer', value: 'coarse'},
                 {name: 'hover', value: 'none'}, {name: 'any-hover', value: 'none'}],
    });
    await web.page.setViewport({width: 915, height: 412, hasTouch: true, isMobile: true});
    await web.page.reload({waitUntil: 'load'});
    await expectScreen(web, 'splash');
    const tap = async (key) => {
      const button = await web.page.$(`#touch-keys button[data-key="${key}"]`);
      assert.ok(button && (await button.isVisible()), `no touch key ${key}`);
      await button.tap();
    };
    await tap('a');
    await expectScreen(web, 'main_menu');
    for (const key of ['1', 'Enter']) await tap(key);
    await expectText(web, 'Zadejte Vaší hmotnost');
    for (const key of ['7', '0', '.', '5', 'Backspace', 'Backspace', '-']) await tap(key);
    await expectText(web, '[kg]? 70-');
    await tap('Escape');
    await web.settle();
    for (const key of ['7', '0', 'Enter']) await tap(key);
    await expectText(web, 'Volba:');
  }));

test('a full store is a full disk (61) and loses nothing', async () => {
  // The browser reads an origin's quota when the origin's storage is first
  // opened, and keeps it while that stays open (a moment after its last page,
  // or longer: its service worker), so the quota is set in a browser that
  // has not touched the store yet: the same profile, started again.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'plovenka-profile-'));
  let browser = await launch({profile});
  const first = await freshConsole({browser, server: env.server},
                                   {context: browser.defaultBrowserContext(), files: [['x.swi', kOldProject]]});
  await first.waitState('waiting');
  const storedLog = await first.readFile('plovenka.log');
  await browser.close();
  browser = await launch({profile});
  try {
    const blank = await browser.newPage();
    const cdp = await blank.createCDPSession();
    await cdp.send('Storage.overrideQuotaForOrigin', {origin: new URL(env.server.url).origin, quotaSize: 1});
    const web = await WebConsole.open(browser, env.server.url);
    // The run log could not be stored while the program waited at the splash
    // screen: its next line (the key's) meets that as a full disk, a retry
    // meets it again, and a skip gives the log up for the rest of the run.
    await expectScreen(web, 'splash');
    await web.type('x');
    await expectText(web, 'Číslo chyby:  61');
    await expectText(web, 'Plný disk!');
    await expectText(web, 'Volba?');
    await web.type('1<Enter>');
    const again = await web.until((s) => screenText(s).split('Číslo chyby:  61').length === 3, kWait);
    assert.ok(again.ok, `a retry of the run log's line does not meet the full store again:\n${dump(again.screen)}`);
    await web.type('2<Enter>');
    await expectScreen(web, 'main_menu');
    await web.type('1<Enter>80<Enter>2<Enter>2<Enter>2<Enter>0.09<Enter>');
    await expectText(web, 'Uložit projekt');
    await web.type('a<Enter>');
    await expectText(web, 'BEZ přípony');
    await web.type('x<Enter>');
    await expectText(web, 'Plný disk!');
    await expectText(web, 'Číslo chyby:  61');
    // Each write that follows (the backup) is skipped at its own dialogue,
    // as on a full disk.
    const results = path.join(testData, 'golden', 'whole_direct_volume.screen');
    for (let i = 0; i < 5; ++i) {
      await web.type('2<Enter>');
      await web.settle();
      const s = await web.screen();
      if (env.tool.screenDifference(results, dump(s)) === '') break;
      assert.match(screenText(s), /Volba\?/, `neither the results nor a dialogue:\n${dump(s)}`);
    }
    await expectScreen(web, 'whole_direct_volume');
    assert.ok((await web.readFile('x.swi')).equals(kOldProject), 'x.swi is still the old project');
    assert.ok(await web.readFile('plovenka.cfg'), 'plovenka.cfg is still there');
    assert.ok((await web.readFile('plovenka.log')).equals(storedLog), 'plovenka.log is as it was stored');
    await web.type('3<Enter>');
    await expectScreen(web, 'end_screen');
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
});

test('the program starts again after Konec', () =>
  withConsole(env, {}, async (web) => {
    await expectScreen(web, 'splash');
    await web.type('x');
    await expectScreen(web, 'main_menu');
    await web.type('4<Enter>');
    await expectScreen(web, 'end_screen');
    // The key that ends it and an Enter typed ahead; another Enter once it
    // has ended. Neither starts it again: only the button does.
    await web.type('k<Enter>');
    const ended = await web.waitState('ended', kWait);
    assert.ok(ended.ok, `the page never ended (state ${ended.screen.state})`);
    await web.page.keyboard.press('Enter');
    await sleep(500);
    assert.strictEqual(await web.page.evaluate(() => document.body.dataset.state), 'ended',
                       'an Enter typed after the end started the program again');
    assert.strictEqual(await web.page.evaluate(() => document.body.dataset.exitStatus), '0');
    const restart = await web.page.waitForSelector('#restart', {visible: true});
    assert.strictEqual(await restart.evaluate((b) => b.textContent.trim()), 'Spustit znovu');
    await restart.click();
    await expectScreen(web, 'splash');
    await web.type('x');
    await expectScreen(web, 'main_menu');
  }));

test('two tabs share one folder: a save of one is what the other opens, and both logs are kept', () =>
  withConsole(env, {}, async (a) => {
    await expectScreen(a, 'splash');
    const b = await WebConsole.open(env.browser, env.server.url, {context: a.context});
    try {
      await expectScreen(b, 'splash');
      await b.page.click('#files > summary');
      await saveDirectVolume(a);
      await expectScreen(a, 'whole_direct_volume');
      await panelRow(b, 'x.swi');
      await b.type('x2<Enter>');
      await expectText(b, 'BEZ přípony');
      await b.type('x<Enter>');
      await expectScreen(b, 'whole_direct_volume');
      await endAtResults(a);
      await endAtResults(b);
      // Both starts (at the splash screens), then the session of A, then
      // that of B, each line whole.
      expectLog(await b.readFile('plovenka.log'), 'two_tabs.log');
      assert.deepStrictEqual(b.errors, [], 'errors of the second page');
    } finally {
      await b.page.close();
    }
  }));

test('the run log removed while the program writes it begins again', () =>
  withConsole(env, {}, async (web) => {
    await expectScreen(web, 'splash');
    const atSplash = fs.readFileSync(path.join(testData, 'e2e/logs/at_splash.log'), 'utf8');
    const tmp = () => web.readFile('plovenka.log').then((bytes) => {
      const t = tempFile(bytes || Buffer.alloc(0));
      try {
        return env.tool.masked(t.file, false);
      } finally {
        t.remove();
      }
    });
    for (let i = 0; i < 100 && (await tmp()) !== atSplash; ++i) await sleep(50);
    web.page.on('dialog', (d) => d.accept());
    await web.page.click('#files > summary');
    const row = await panelRow(web, 'plovenka.log');
    await (await row.waitForSelector('xpath/.//button[normalize-space()="Smazat"]')).click();
    await web.page.waitForFunction(() => /smazán/.test(document.getElementById('file-message').textContent));
    assert.strictEqual(await web.readFile('plovenka.log'), null, 'the log is still stored');
    await web.type('x');
    await expectScreen(web, 'main_menu');
    await web.type('4<Enter>');
    await expectScreen(web, 'end_screen');
    await web.type('k');
    assert.ok((await web.waitState('ended', kWait)).ok, 'the program did not end');
    const bytes = await web.readFile('plovenka.log');
    const t = tempFile(bytes);
    try {
      assert.strictEqual(env.tool.lineDiff(e2eLogLines('normal_end.log', 14), env.tool.masked(t.file, false)), '');
    } finally {
      t.remove();
    }
  }));

test('files outside the application folder are kept under their paths', () =>
  withConsole(env, {cfg: 'pathtmp=/tmp\r\nbackup=0\r\ndeltmp=0\r\n', files: [['vzor.swi', kWorked]]}, async (web) => {
    await expectScreen(web, 'splash');
    await web.type('s1<Enter>80<Enter>2<Enter>2<Enter>2<Enter>0.09<Enter>');
    await expectText(web, 'Uložit projekt');
    await web.type('a<Enter>');
    await expectText(web, 'BEZ přípony');
    await web.type('/tmp/x<Enter>');
    await expectScreen(web, 'whole_direct_volume');
    await web.type('2<Enter>');
    await expectScreen(web, 'main_menu');
    await web.type('2<Enter>');
    await expectText(web, 'BEZ přípony');
    await web.type('vzor<Enter>');
    await expectScreen(web, 'calc_results_worked');
    await web.type('1<Enter>');
    await expectText(web, 'BEZ přípony');
    await web.type('..\\y<Enter>');
    await expectScreen(web, 'calc_results_worked');
    // The report's tab is in front now, and a page behind draws nothing.
    for (let i = 0; i < 100 && !web.opened.some((t) => t.type() === 'page'); ++i) await sleep(50);
    await web.page.bringToFront();
    await web.page.click('#files > summary');
    for (const name of ['/tmp/x.swi', '/y.htm', '/tmp/plovenka.log']) await panelRow(web, name);
    expectFile(await web.readFile('/tmp/x.swi'), 'direct_volume.swi');
    expectFile(await web.readFile('/y.htm'), 'worked.htm', true);
    await web.page.reload({waitUntil: 'load'});
    await expectScreen(web, 'splash');
    await web.type('x2<Enter>');
    await expectText(web, 'BEZ přípony');
    await web.type('/tmp/x<Enter>');
    await expectScreen(web, 'whole_direct_volume');
    const log = (await web.readFile('/tmp/plovenka.log')).toString('latin1');
    assert.strictEqual(log.split('* * * Start aplikace').length, 3, 'the log of both runs');
    assert.strictEqual(await web.readFile('plovenka.log'), null, 'a log in the application folder');
  }));

test('a store another tab holds: the page says so, starts once it is free, and lets go of it for a newer one', async () => {
  const context = await env.browser.createBrowserContext();
  try {
    // The site's earlier layout (version 1, a file whole in its entry), held
    // open by a page that does not let go when asked.
    const old = await context.newPage();
    await old.goto(`${env.server.url}page.css`);
    await old.evaluate((project) => new Promise((resolve, reject) => {
      const request = indexedDB.open('plovenka', 1);
      request.onupgradeneeded = () => {
        request.result.createObjectStore('files');
        request.result.createObjectStore('meta');
        request.transaction.objectStore('files').put({bytes: new Uint8Array(project), mtime: 1}, 'stary.swi');
      };
      request.onsuccess = () => {
        window.held = request.result;
        resolve();
      };
      request.onerror = () => reject(request.error);
    }), [...kWorked]);
    const web = await WebConsole.open(env.browser, env.server.url, {context});
    const notice = () => web.page.evaluate(() => {
      const el = document.getElementById('notice');
      return el.hidden ? '' : el.textContent;
    });
    await web.page.waitForFunction(() => !document.getElementById('notice').hidden, {timeout: kWait});
    assert.match(await notice(), /jiná karta se starší verzí/);
    assert.strictEqual(screenText(await web.screen()).trim(), '', 'the console is not blank');
    await old.evaluate(() => window.held.close());
    await expectScreen(web, 'splash');
    assert.strictEqual(await notice(), '');
    assert.ok((await web.readFile('stary.swi')).equals(kWorked), 'the earlier layout\'s file');
    await web.type('x2<Enter>');
    await expectText(web, 'BEZ přípony');
    await web.type('stary<Enter>');
    await expectScreen(web, 'calc_results_worked');
    // A newer version of the site opens the store: this page closes it at
    // once and says the page must be loaded again; so does a new load.
    await old.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('plovenka', 3);
      request.onsuccess = () => {
        request.result.close();
        resolve();
      };
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('blocked'));
    }));
    assert.match(await notice(), /načíst znovu/);
    await web.page.reload({waitUntil: 'load'});
    await web.page.waitForFunction(() => !document.getElementById('notice').hidden, {timeout: kWait});
    assert.match(await notice(), /Načtěte ji znovu/);
    assert.deepStrictEqual(web.errors, [], 'errors of the page');
  } finally {
    await context.close();
  }
});

test('the run log is continued at its Ctrl+Z and read back whole, however long', async () => {
  // Lines up to just short of the end of the store's first chunk, then a
  // Ctrl+Z and a rest: the program's lines take the place from the Ctrl+Z on.
  const lines = Buffer.from('Procedura - Tapeta\r\nZačátek - tapeta\r\nKonec - tapeta\r\n', 'latin1');
  const before = Buffer.alloc(32766);
  for (let at = 0; at < before.length; at += lines.length) lines.copy(before, at, 0, Math.min(lines.length, before.length - at));
  const stored = Buffer.concat([before, Buffer.from('\x1aend\r\n', 'latin1')]);
  await withConsole(env, {files: [['plovenka.log', stored]]}, async (web) => {
    await expectScreen(web, 'splash');
    await web.type('x');
    await expectScreen(web, 'main_menu');
    await web.type('4<Enter>');
    await expectScreen(web, 'end_screen');
    await web.type('k');
    assert.ok((await web.waitState('ended', kWait)).ok, 'the program did not end');
    const log = await web.readFile('plovenka.log');
    assert.ok(log.subarray(0, before.length).equals(before), 'the lines before the Ctrl+Z');
    const t = tempFile(log.subarray(before.length));
    try {
      assert.strictEqual(env.tool.lineDiff(e2eLogLines('normal_end.log'), env.tool.masked(t.file, false)), '');
    } finally {
      t.remove();
    }
  });
});


// --- The file panel --------------------------------------------------------

async function openPanel(web) {
  await web.page.click('#files > summary');
  await web.page.waitForSelector('#files[open]');
}

// The names the panel lists, once they are `names` (in any order).
async function expectListed(web, names) {
  const want = [...names].sort();
  let shown = [];
  for (const end = Date.now() + kWait; Date.now() < end; await sleep(50)) {
    shown = await web.page.$$eval('#file-list > tr > td:first-child', (tds) => tds.map((td) => td.textContent));
    if (JSON.stringify([...shown].sort()) === JSON.stringify(want)) return;
  }
  assert.deepStrictEqual([...shown].sort(), want, 'the files the panel lists');
}

// The panel's message after `action`, which it shows anew.
async function panelSays(web, action) {
  await web.page.evaluate(() => {
    document.getElementById('file-message').textContent = '';
  });
  await action();
  const message = await web.page.waitForFunction(
    () => document.getElementById('file-message').textContent, {timeout: kWait});
  return message.jsonValue();
}

async function expectConsoleFocused(web, after) {
  assert.strictEqual(await web.page.evaluate(() => document.activeElement && document.activeElement.id),
                     'console', `the console does not have the focus after ${after}`);
}

async function fileButton(web, name, label) {
  return web.page.waitForSelector(
    `xpath/.//tbody[@id="file-list"]/tr[td[1][.="${name}"]]//button[normalize-space()="${label}"]`);
}

const kDefaultCfg = fs.readFileSync(path.join(testData, '../data/plovenka.cfg'));

test('a deleted plovenka.cfg is the default one at the next start', () =>
  withConsole(env, {cfg: Buffer.from('pathtmp=standard\r\nbackup=0\r\ndeltmp=0\r\n')}, async (web) => {
    await expectScreen(web, 'splash');
    await openPanel(web);
    const remove = await fileButton(web, 'plovenka.cfg', 'Smazat');
    let asked = '';
    web.page.once('dialog', (dialog) => {
      asked = dialog.message();
      dialog.accept();
    });
    const said = await panelSays(web, () => remove.click());
    assert.strictEqual(asked, 'Smazat soubor plovenka.cfg? Program pak při příštím spuštění dostane výchozí plovenka.cfg.');
    assert.strictEqual(said, 'Soubor plovenka.cfg byl smazán. Při příštím spuštění dostane program výchozí plovenka.cfg.');
    await expectConsoleFocused(web, 'a deletion');
    await expectListed(web, ['plovenka.log']);
    // The program that runs has read its plovenka.cfg; the next start, by
    // the page's button, gets the default one and runs.
    await web.type('x');
    await expectScreen(web, 'main_menu');
    await web.type('4<Enter>');
    await expectScreen(web, 'end_screen');
    await web.type('k');
    assert.ok((await web.waitState('ended', kWait)).ok, 'the program never ended');
    await web.page.click('#restart');
    await expectScreen(web, 'splash');
    await web.type('x');
    await expectScreen(web, 'main_menu');
    assert.ok((await web.readFile('plovenka.cfg')).equals(kDefaultCfg), 'plovenka.cfg is the default one');
    await expectListed(web, ['plovenka.cfg', 'plovenka.log']);
  }));

const kShortCfg = Buffer.from('pathtmp=standard\r\nbackup=1\r\n');
const kGoodCfg = Buffer.from('pathtmp=standard\r\nbackup=0\r\ndeltmp=0\r\n');
// Each upload: the file, the name it is stored under (null: refused), the
// panel's message.
const kUploads = [
  {file: 'VZOR.SWI', bytes: kWorked, stored: 'VZOR.swi',
   says: 'Soubor VZOR.SWI je nahrán jako VZOR.swi. V programu jej otevřete volbou „Otevřít projekt“ a názvem „VZOR“.'},
  {file: 'prilisdlouhy.swi', bytes: kWorked, stored: null,
   says: 'Soubor prilisdlouhy.swi nebyl nahrán: program otevře jen projekt s názvem o nejvýše 8 znacích ' +
         '(bez přípony .swi). Přejmenujte jej a nahrajte znovu.'},
  {file: '..swi', bytes: kWorked, stored: '..swi',
   says: 'Soubor ..swi je nahrán. V programu jej otevřete volbou „Otevřít projekt“ a názvem „.“.'},
  {file: '.hidden.swi', bytes: kWorked, stored: '.hidden.swi',
   says: 'Soubor .hidden.swi je nahrán. V programu jej otevřete volbou „Otevřít projekt“ a názvem „.hidden“.'},
  {file: 'a,b.swi', bytes: kWorked, stored: 'a,b.swi',
   says: 'Soubor a,b.swi je nahrán. V programu jej otevřete volbou „Otevřít projekt“ a názvem „"a,b"“.'},
  {file: 'cena€.swi', bytes: kWorked, stored: null,
   says: 'Soubor cena€.swi nebyl nahrán: program nezná znak „€“ v jeho názvu, a tak by projekt neotevřel. ' +
         'Přejmenujte jej a nahrajte znovu.'},
  {file: 'poznamky.txt', bytes: kWorked, stored: null, says: 'Nahrát lze jen projekt (.swi) nebo plovenka.cfg.'},
  {file: 'plovenka.cfg', bytes: kShortCfg, stored: null,
   says: 'Soubor plovenka.cfg nebyl nahrán, platí dosavadní plovenka.cfg: program by se s ním nespustil ' +
         'a ohlásil by „Číslo chyby:  62 Konec souboru plovenka.cfg!“.'},
  {file: 'plovenka.cfg', bytes: Buffer.from('pathtmp=standard\r\nBackup=0\r\ndeltmp=0\r\n'), stored: null,
   says: 'Soubor plovenka.cfg nebyl nahrán, platí dosavadní plovenka.cfg: program by se s ním nespustil ' +
         'a ohlásil by „Soubor plovenka.cfg je poškozen Proveďte novou instalaci aplikace!“.'},
  // The run log's folder is looked for in the folder as the store has it.
  {file: 'plovenka.cfg', bytes: Buffer.from('pathtmp=logy\r\nbackup=1\r\ndeltmp=0\r\n'), stored: null,
   says: 'Soubor plovenka.cfg nebyl nahrán, platí dosavadní plovenka.cfg: program by se s ním nespustil ' +
         'a ohlásil by „Číslo chyby:  76 Neznámá cesta!“.'},
  {file: 'plovenka.cfg', bytes: kGoodCfg, stored: 'plovenka.cfg',
   says: 'Soubor plovenka.cfg je nahrán. Program se jím řídí od příštího spuštění.'},
];

test('an upload is stored under the name the program opens, or refused with the reason', () =>
  withConsole(env, {}, async (web) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'plovenka-upload-'));
    try {
      await web.waitState('waiting');
      const oldCfg = await web.readFile('plovenka.cfg');
      await openPanel(web);
      const input = await web.page.$('#upload');
      const stored = new Map([['plovenka.cfg', oldCfg]]);
      for (const u of kUploads) {
        fs.mkdirSync(path.join(dir, String(kUploads.indexOf(u))));
        const file = path.join(dir, String(kUploads.indexOf(u)), u.file);
        fs.writeFileSync(file, u.bytes);
        const said = await panelSays(web, () => input.uploadFile(file));
        assert.strictEqual(said, u.says, `the message for ${u.file}`);
        await expectConsoleFocused(web, `the upload of ${u.file}`);
        if (u.stored) stored.set(u.stored, u.bytes);
        for (const [name, bytes] of stored) {
          assert.ok((await web.readFile(name)).equals(bytes), `${name} after the upload of ${u.file}`);
        }
      }
      // Every file of the store is listed, and nothing else.
      const names = (await web.files()).map((f) => f.name);
      assert.deepStrictEqual(names.sort(), [...stored.keys(), 'plovenka.log'].sort(), 'the files of the store');
      await expectListed(web, names);
      // A project stored under another name opens by the name the panel gave.
      await web.type('x');
      await expectScreen(web, 'main_menu');
      await web.type('2<Enter>');
      await expectText(web, 'BEZ přípony');
      await web.type('VZOR<Enter>');
      await expectScreen(web, 'calc_results_worked');
    } finally {
      fs.rmSync(dir, {recursive: true, force: true});
    }
  }));

test('the panel lists every stored file as the store changes', () =>
  withConsole(env, {files: [['x.swi', kOldProject]]}, async (web) => {
    await web.waitState('waiting');
    await openPanel(web);
    await expectListed(web, ['plovenka.cfg', 'plovenka.log', 'x.swi']);
    // Written straight into the store, as another page of the site may:
    // listed once the panel is opened again.
    const storageUrl = await servedModule(web.page, 'storage.js');
    await web.page.evaluate(async (url) => {
      const {CHUNKS, DATABASE, FILES, VERSION} = await import(url);
      return new Promise((resolve, reject) => {
        const request = indexedDB.open(DATABASE, VERSION);
        request.onsuccess = () => {
          const t = request.result.transaction([FILES, CHUNKS], 'readwrite');
          const files = t.objectStore(FILES);
          const chunks = t.objectStore(CHUNKS);
          for (const [name, bytes] of [['.primo.swi', [32, 48, 32]], ['slozka/y.swi', [32, 49, 32]]]) {
            files.put({size: bytes.length, mtime: Date.now(), next: 1, last: bytes.length}, name);
            chunks.put(new Uint8Array(bytes), [name, 0]);
          }
          t.oncomplete = () => resolve();
          t.onerror = () => reject(t.error);
        };
        request.onerror = () => reject(request.error);
      });
    }, storageUrl);
    await web.page.click('#files > summary');
    await openPanel(web);
    const straight = ['plovenka.cfg', 'plovenka.log', 'x.swi', '.primo.swi', 'slozka/y.swi'];
    await expectListed(web, straight);
    // A change made while a listing runs (held here after it has read the
    // store) is listed once that listing is done.
    await web.page.evaluate(async (url) => {
      const {storage} = await import(url);
      const list = storage.list.bind(storage);
      storage.list = async () => {
        const files = await list();
        if (window.hold) {
          window.held = true;
          await window.hold;
        }
        return files;
      };
      window.hold = new Promise((resolve) => {
        window.release = resolve;
      });
    }, storageUrl);
    const write = (name) => web.page.evaluate(async (url, n) => (await import(url)).storage.write(n, new Uint8Array([49])), storageUrl, name);
    await write('d1.swi');
    await web.page.waitForFunction(() => window.held, {timeout: kWait});
    await write('d2.swi');
    await web.page.evaluate(() => {
      window.hold = null;
      window.release();
    });
    await expectListed(web, [...straight, 'd1.swi', 'd2.swi']);
    await web.page.evaluate(async (url) => (await import(url)).storage.remove('x.swi'), storageUrl);
    await expectListed(web, [...straight, 'd1.swi', 'd2.swi'].filter((n) => n !== 'x.swi'));
  }));

test('the panel shows whether the browser keeps the files, asked at the first save', async () => {
  const origin = new URL(env.server.url).origin;
  const kKept = ['kept', 'Prohlížeč soubory trvale uchová: smažou se, jen když sami vymažete data tohoto webu.'];
  const kNotKept = ['not-kept', 'Prohlížeč trvalé uchování souborů nepřislíbil: dojde-li mu místo, může je smazat. ' +
                                'Důležité projekty si stáhněte.'];
  for (const state of ['granted', 'denied']) {
    const context = await env.browser.createBrowserContext();
    await context.setPermission(origin, {permission: {name: 'persistent-storage'}, state});
    await withConsole(env, {context}, async (web) => {
      // How often the page asks.
      await web.page.evaluateOnNewDocument(() => {
        const persist = navigator.storage.persist.bind(navigator.storage);
        window.persistAsked = 0;
        navigator.storage.persist = () => {
          window.persistAsked += 1;
          return persist();
        };
      });
      await web.page.reload({waitUntil: 'load'});
      const want = state === 'granted' ? kKept : kNotKept;
      const expectKept = async (asked, when) => {
        let shown = [];
        for (const end = Date.now() + kWait; Date.now() < end; await sleep(50)) {
          shown = await web.page.$eval('#kept', (p) => [p.dataset.kept, p.textContent]);
          if (shown[0] === want[0]) break;
        }
        assert.deepStrictEqual(shown, want, `${when} (${state})`);
        assert.strictEqual(await web.page.evaluate(() => window.persistAsked), asked, `asked ${when} (${state})`);
      };
      await openPanel(web);
      await expectKept(0, 'before the first save');
      await saveDirectVolume(web);
      await expectScreen(web, 'whole_direct_volume');
      await expectKept(1, 'after the first save');
      await web.type('2<Enter>1<Enter>80<Enter>2<Enter>2<Enter>2<Enter>0.09<Enter>');
      await expectText(web, 'Uložit projekt');
      await web.type('a<Enter>');
      await expectText(web, 'BEZ přípony');
      await web.type('y<Enter>');
      await expectScreen(web, 'whole_direct_volume');
      assert.ok(await web.readFile('y.swi'), 'the second project is saved');
      await expectKept(1, 'after the second save');
    });
  }
});
