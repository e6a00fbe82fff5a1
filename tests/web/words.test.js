'use strict';
// What the page says and offers around the console, as a pupil meets it: the
// line of help, Ctrl+Pause (Ctrl+Break) as the break key, a report shown as
// a page from the panel, "Načítání…" with its progress on a slow server and
// the Czech word of a file that did not come, the page opened from a disk,
// and the app the browser can install.
const assert = require('node:assert');
const path = require('path');
const {after, before, test} = require('node:test');
const {WebConsole, screenText} = require('./lib/console');
const {screenExpectation, site, start, withConsole} = require('./lib/harness');

const kWait = 15000;
let env;
before(async () => {
  env = await start();
});
after(async () => {
  if (env) await env.stop();
});

// A page of a context of its own, its requests not yet made.
async function blankPage() {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  return {context, page};
}

// What the loading box says and shows: its visible texts, the progress.
function loadingBox(page) {
  return page.evaluate(() => {
    const box = document.getElementById('loading');
    const shown = (el) => el.checkVisibility();
    const bar = document.getElementById('loading-progress');
    return {
      shown: shown(box),
      texts: [...box.querySelectorAll('p')].filter(shown).map((p) => p.textContent),
      progress: shown(bar) ? (bar.hasAttribute('value') ? bar.value : 'indeterminate') : null,
      state: document.body.dataset.state,
    };
  });
}

// The texts a screen reader finds in the page's live status regions
// (role status), from the accessibility tree.
async function statusTexts(page) {
  const out = [];
  const texts = (node, into) => {
    if (node.role === 'StaticText' && node.name) into.push(node.name);
    for (const child of node.children || []) texts(child, into);
  };
  const walk = (node) => {
    if (node.role === 'status') {
      const into = [];
      texts(node, into);
      out.push(into.join(''));
      return;
    }
    for (const child of node.children || []) walk(child);
  };
  walk(await page.accessibility.snapshot());
  return out;
}

const expectScreen = screenExpectation(() => env);

test('a line of help stands under the console, outside it', () =>
  withConsole(env, {}, async (web) => {
    const help = await web.page.evaluate(() => {
      const el = document.getElementById('help');
      return {text: el.innerText, inConsole: document.getElementById('console').contains(el),
              shown: el.checkVisibility()};
    });
    assert.deepStrictEqual(help, {
      text: 'Klikněte na obrazovku a pište, Enter zadání potvrdí. Desetinnou část oddělujte tečkou (0.09), ' +
            'ne čárkou. Soubory programu (projekty, protokoly) se ukládají v tomto prohlížeči a zůstanou ' +
            'v něm: najdete je níže pod Soubory. Ctrl+Pause (Ctrl+Break) nebo Ctrl+C program ukončí.',
      inConsole: false,
      shown: true,
    });
  }));

// Ctrl+Pause as Windows reports it (Cancel) and as other systems do (Pause).
for (const key of ['Cancel', 'Pause']) {
  test(`Ctrl+Pause reported as ${key} breaks the line input`, () =>
    withConsole(env, {}, async (web) => {
      await expectScreen(web, 'splash');
      await web.type('x');
      await expectScreen(web, 'main_menu');
      await web.type('1<Enter>');
      const r = await web.until((s) => screenText(s).includes('Zadejte Vaší hmotnost'), kWait);
      assert.ok(r.ok, 'no mass prompt');
      await web.type('7');
      const modifiers = 2;
      const event = {modifiers, key, code: 'Pause', windowsVirtualKeyCode: key === 'Cancel' ? 3 : 19};
      await web.cdp.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key: 'Control', code: 'ControlLeft',
                                                     windowsVirtualKeyCode: 17, modifiers});
      await web.cdp.send('Input.dispatchKeyEvent', {...event, type: 'rawKeyDown'});
      await web.cdp.send('Input.dispatchKeyEvent', {...event, type: 'keyUp'});
      await web.cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'Control', code: 'ControlLeft',
                                                     windowsVirtualKeyCode: 17, modifiers: 0});
      // As Ctrl+C ends it (the case break_key): "*Break*" after the typed
      // 7, as the program's last word, exit status 0.
      const end = await web.waitState('ended', kWait);
      assert.ok(end.ok, 'the program did not end');
      assert.deepStrictEqual(screenText(end.screen).split('\n').slice(5, 7).map((l) => l.trimEnd()),
                             ['Zadejte Vaší hmotnost [kg]? 7', '*Break*']);
      assert.deepStrictEqual(await web.page.evaluate(() => [document.getElementById('farewell').textContent,
                                                            document.body.dataset.exitStatus]), ['*Break*', '0']);
    }));
}

test('Zobrazit shows a report as a page in a new tab', () =>
  withConsole(env, {files: [['zprava.htm', Buffer.from(
    '<!doctype html><html lang="cs"><head><meta charset="utf-8"><title>Protokol</title></head>' +
    '<body><h1>Výsledek: PLAVE</h1></body></html>')]]}, async (web) => {
    await web.page.click('#files summary');
    const row = await web.page.waitForSelector(
      'xpath/.//tbody[@id="file-list"]/tr[td[1][normalize-space()="zprava.htm"]]', {timeout: kWait});
    const [show] = await row.$$('xpath/.//button[normalize-space()="Zobrazit"]');
    await show.click();
    const target = await env.browser.waitForTarget((t) => t.url().startsWith('blob:') && t.type() === 'page',
                                                   {timeout: kWait});
    const tab = await target.page();
    await tab.waitForFunction(() => document.readyState === 'complete', {timeout: kWait});
    assert.deepStrictEqual(await tab.evaluate(() => [document.title, document.body.innerText]),
                           ['Protokol', 'Výsledek: PLAVE']);
    assert.ok(await web.page.$eval('#file-view', (el) => el.hidden), 'the source is shown too');
    assert.ok(await web.page.evaluate(() => document.activeElement.id === 'console'), 'the keys are not the console\'s');
    await tab.close();
  }));

test('opened from a disk, the page says how to open it', async () => {
  const {context, page} = await blankPage();
  try {
    await page.goto(`file://${path.join(site, 'index.html')}`, {waitUntil: 'load'});
    await page.waitForFunction(() => !document.getElementById('load-failed').hidden, {timeout: kWait});
    assert.deepStrictEqual(await loadingBox(page), {
      shown: true,
      texts: ['Plovenka se z disku spustit nedá: prohlížeč ze souboru nenačte její program. Otevřete ji přes ' +
              'webový server: v adresáři projektu spusťte ./setup.sh web serve a v prohlížeči otevřete adresu ' +
              'http://127.0.0.1:8080/.'],
      progress: null,
      state: 'loading',
    });
    assert.strictEqual((await statusTexts(page)).length, 1);
    assert.match((await statusTexts(page))[0], /^Plovenka se z disku spustit nedá/);
  } finally {
    await context.close();
  }
});

test('on a slow link "Načítání…" shows from the first paint, then how much has come', async () => {
  let release;
  const hold = new Promise((resolve) => (release = resolve));
  // Less than the whole of its compressed form, which the server sends.
  env.server.rules.set('/plovenka.wasm', {first: 20000, hold});
  const {context, page} = await blankPage();
  try {
    // The first paint: what the page shows as soon as it shows anything.
    await page.goto(env.server.url, {waitUntil: 'domcontentloaded'});
    await page.waitForFunction(() => performance.getEntriesByName('first-paint').length > 0, {timeout: kWait});
    const first = await loadingBox(page);
    assert.ok(first.shown && /^Načítání…/.test(first.texts[0]) && first.progress !== null,
              `at the first paint: ${JSON.stringify(first)}`);
    assert.match((await statusTexts(page)).join('|'), /^Načítání…/);
    // The held file's first bytes have come: a part of it, counted.
    // Compressed, its length is not that of the bytes read: then the
    // kilobytes read are shown.
    await page.waitForFunction(() => /^Načítání… [1-9]\d* kB$/.test(document.getElementById('loading-text').textContent),
                               {timeout: kWait});
    const part = await loadingBox(page);
    assert.strictEqual(part.texts.length, 1);
    assert.strictEqual(part.state, 'loading');
    release();
    await page.waitForFunction(() => document.body.dataset.state === 'waiting', {timeout: kWait});
    assert.strictEqual((await loadingBox(page)).shown, false);
  } finally {
    release();
    env.server.rules.clear();
    await context.close();
  }
});

// A server that refuses the program's code, or a module of the page.
const kRefused = [
  ['/plovenka.wasm', 'Soubor plovenka.wasm se nepodařilo načíst (server odpověděl chybou 503), a tak se ' +
                     'Plovenka nespustí. Zkontrolujte připojení k síti a načtěte stránku znovu.', 'failed'],
  ['/plovenka.js', 'Soubor plovenka.js se nepodařilo načíst, a tak se Plovenka nespustí. Zkontrolujte ' +
                   'připojení k síti a načtěte stránku znovu.', 'loading'],
];
for (const [file, message, state] of kRefused) {
  test(`a refused ${file} is said in Czech`, async () => {
    env.server.rules.set(file, {status: 503});
    const {context, page} = await blankPage();
    try {
      await page.goto(env.server.url, {waitUntil: 'load'});
      await page.waitForFunction(() => !document.getElementById('load-failed').hidden, {timeout: kWait});
      assert.deepStrictEqual(await loadingBox(page), {shown: true, texts: [message], progress: null, state});
      assert.deepStrictEqual(await statusTexts(page), [message]);
    } finally {
      env.server.rules.clear();
      await context.close();
    }
  });
}

// In the browser's own profile: a context of its own is a private window,
// where no app is installed.
test('the browser can install the page as an app', async () => {
  const web = await WebConsole.open(env.browser, env.server.url);
  try {
    assert.ok((await web.waitState('waiting', kWait)).ok, 'the program never waited for a key');
    const cdp = web.cdp;
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepStrictEqual(manifest.errors, []);
    const parsed = JSON.parse(manifest.data);
    assert.deepStrictEqual([parsed.name, parsed.display, parsed.theme_color, parsed.icons.map((i) => i.sizes)],
                           ['Plovenka', 'standalone', '#0000aa', ['192x192', '512x512']]);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, []);
    assert.deepStrictEqual(web.errors, [], 'errors of the page');
  } finally {
    await web.page.close();
  }
});
