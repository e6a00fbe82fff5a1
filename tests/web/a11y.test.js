'use strict';
// The page as a screen reader and a keyboard meet it: what the live region
// says at every key wait of the worked example, read from Chromium's
// accessibility tree through the DevTools protocol; the console as an
// application with its cursor's place; the blink that stops; where the keys
// go after a click on the page, and the file panel scrolled into view.
const assert = require('node:assert');
const {after, before, test} = require('node:test');
const {sleep} = require('./lib/console');
const {pressKey} = require('./lib/keys');
const {start, withConsole} = require('./lib/harness');

const kWait = 15000;
let env;
before(async () => {
  env = await start();
});
after(async () => {
  if (env) await env.stop();
});

// The accessibility tree as Chromium gives it to a screen reader: the
// nodes not ignored, by id.
async function axTree(web) {
  const {nodes} = await web.cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const property = (n, name) => {
    const p = (n.properties || []).find((q) => q.name === name);
    return p ? p.value.value : undefined;
  };
  // The text of a node's subtree: its static texts, one a line.
  const text = (n) => {
    if (n.role && n.role.value === 'StaticText') return [n.name.value];
    return (n.childIds || []).flatMap((id) => (byId.has(id) ? text(byId.get(id)) : []));
  };
  return {nodes: nodes.filter((n) => !n.ignored), property, text};
}

// What the polite live region holds now.
async function spoken(web) {
  const tree = await axTree(web);
  const live = tree.nodes.filter((n) => tree.property(n, 'live') === 'polite' && n.childIds && n.childIds.length);
  return live.flatMap((n) => tree.text(n));
}

// The keys typed, the program waiting again: what it then said, or null
// where it said nothing new. The live region's lines are marked first, so
// that a new announcement of the same words is still told apart.
async function sayAfter(web, keys) {
  await web.page.evaluate(() => {
    for (const p of document.getElementById('spoken').children) p.dataset.heard = '1';
  });
  await web.type(keys);
  assert.ok(await web.settle(), `the program does not wait after ${keys}`);
  const fresh = await web.page.evaluate(() =>
    [...document.getElementById('spoken').children].some((p) => !p.dataset.heard));
  return fresh ? spoken(web) : null;
}

const kMeasurements = ['20', '15', '25', '12', '10', '60', '35', '20', '10', '6', '65', '18', '9', '3', '18', '9',
  '85', '26', '10', '8'];

test('the worked example is heard: each new screen once, each prompt in order, the echo not again, the verdict', () =>
  withConsole(env, {}, async (web) => {
    await web.focus();
    assert.ok((await web.waitState('waiting', kWait)).ok);
    const splash = await spoken(web);
    assert.ok(splash.includes('Stiskněte libovolnou klávesu'), `the splash screen is not said:\n${splash.join('\n')}`);
    // The frame's blocks and the rule are not said.
    assert.ok(splash.includes('P L O V E N K A'), splash.join('\n'));
    assert.ok(!splash.some((line) => /[═█▀▄=]{3}/.test(line)), splash.join('\n'));

    const menu = await sayAfter(web, 's');
    assert.deepStrictEqual(menu, ['Nový projekt', '1 - Nový projekt...', '2 - Otevřít projekt...',
      '3 - O aplikaci Plovenka', '4 - Konec', 'Volba?'], 'the main menu, without the header said before');
    assert.strictEqual(await sayAfter(web, '1'), null, 'the echo of 1 is said again');
    assert.deepStrictEqual(await sayAfter(web, '<Enter>'),
                           ['1. krok: Gravitační síla - Hmotnost človeka', 'Zadejte Vaší hmotnost [kg]?']);
    assert.strictEqual(await sayAfter(web, '70'), null, 'the echo of 70 is said again');
    const gravity = await sayAfter(web, '<Enter>');
    assert.strictEqual(gravity[0], '2. krok: Gravitační síla - Gravitační zrychlení', gravity.join('\n'));
    assert.strictEqual(gravity.at(-1), 'Volba:?');
    const water = await sayAfter(web, '2<Enter>');
    assert.strictEqual(water.at(-1), 'Volba:?', water.join('\n'));
    assert.ok(water[0].startsWith('3. krok'), water.join('\n'));
    const volume = await sayAfter(web, '1<Enter>');
    assert.strictEqual(volume.at(-1), 'Volba:?', volume.join('\n'));
    // Each measurement's prompt is said alone, also once the screen scrolls.
    const prompts = [(await sayAfter(web, '1<Enter>')).at(-1)];
    for (const value of kMeasurements.slice(0, -1)) {
      const said = await sayAfter(web, `${value}<Enter>`);
      assert.ok(said && said.length === 1, `after ${value}: ${said && said.join('\n')}`);
      prompts.push(said[0]);
    }
    assert.deepStrictEqual(prompts, [
      'Zadejte délku hlavy [cm]?', 'Zadejte šířku hlavy [cm]?', 'Zadejte výšku hlavy [cm]?',
      'Zadejte průměr krku [cm]?', 'Zadejte výšku krku [cm]?',
      'Zadejte výšku těla (od konce krku k rozkroku) [cm]?', 'Zadejte šířka těla [cm]?', 'Zadejte hloubku těla [cm]?',
      'Zadejte největší rozměr průměru ruky [cm]?', 'Zadejte nejmenší rozměr průměru ruky [cm]?',
      'Zadejte délku ruky (od ramene k dlani) [cm]?',
      'Zadejte délku dlaně [cm]?', 'Zadejte šířku dlaně [cm]?', 'Zadejte výšku dlaně [cm]?',
      'Zadejte největší rozměr průměru nohy [cm]?', 'Zadejte nejmenší rozměr průměru nohy [cm]?',
      'Zadejte délku nohy (od rozkroku do chodidla, včetně kotníku) [cm]?',
      'Zadejte délku chodidla [cm]?', 'Zadejte šířku chodidla [cm]?', 'Zadejte výšku chodidla (ke kotníku) [cm]?',
    ]);
    const save = await sayAfter(web, `${kMeasurements.at(-1)}<Enter>`);
    assert.ok(save.at(-1).startsWith('Uložit projekt'), save.join('\n'));
    const name = await sayAfter(web, 'a<Enter>');
    assert.ok(name.some((line) => line.includes('BEZ přípony')), name.join('\n'));
    const results = await sayAfter(web, 'vzor<Enter>');
    assert.ok(results.some((line) => line.includes('Daný člověk PLAVE!')), results.join('\n'));
    assert.ok(results.at(-1).startsWith('Volba'), results.join('\n'));
  }));

test('the bell is said, and the console is an application with its cursor\'s place and a plain copy', () =>
  withConsole(env, {}, async (web) => {
    await web.type('s1<Enter>');
    assert.ok(await web.settle());
    // A line typed past its 255 characters rings once; its echo, over four
    // rows, is not said again.
    assert.deepStrictEqual(await sayAfter(web, '7'.repeat(260)), ['Pípnutí.']);
    // Esc erases the line: the prompt is said again.
    assert.deepStrictEqual(await sayAfter(web, '<Esc>'), ['Zadejte Vaší hmotnost [kg]?']);
    const tree = await axTree(web);
    const app = tree.nodes.find((n) => n.role.value === 'application');
    assert.ok(app, 'no application in the accessibility tree');
    assert.strictEqual(app.name.value, 'Obrazovka programu Plovenka');
    assert.strictEqual(tree.property(app, 'focused'), true);
    assert.strictEqual(app.description.value, 'Kurzor: řádek 6, sloupec 29.');
    const lines = tree.text(app);
    // The rows once, as plain text: the visual rows are hidden from it.
    assert.strictEqual(lines.filter((line) => line.startsWith('Zadejte Vaší hmotnost')).length, 1, lines.join('\n'));
    const current = await web.page.evaluate(() =>
      document.querySelector('#screen-text > [aria-current="location"]').textContent);
    assert.strictEqual(current, 'Zadejte Vaší hmotnost [kg]?');
  }));

// The cursor's blink as the browser runs it.
function blink(web) {
  return web.page.evaluate(() => {
    const cursor = document.getElementById('cursor');
    const style = getComputedStyle(cursor);
    const running = cursor.getAnimations().map((a) => {
      const t = a.effect.getComputedTiming();
      return {end: t.endTime, at: t.localTime};
    });
    return {name: style.animationName, background: style.backgroundColor, ring: style.boxShadow,
            hint: getComputedStyle(document.getElementById('focus-hint')).display, running};
  });
}

test('the blink stops after ten seconds, begins again as the cursor moves, and not at all with reduced motion', () =>
  withConsole(env, {}, async (web) => {
    await web.type('s1<Enter>');
    assert.ok(await web.settle());
    let b = await blink(web);
    assert.strictEqual(b.running.length, 1, JSON.stringify(b));
    assert.ok(b.running[0].end > 9000 && b.running[0].end < 11000, JSON.stringify(b));
    await sleep(300);
    const before = (await blink(web)).running[0].at;
    await web.type('7');
    assert.ok(await web.settle());
    b = await blink(web);
    assert.ok(b.running[0].at < before, `the blink did not begin again: ${JSON.stringify(b)} after ${before}`);
    await web.page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
    b = await blink(web);
    assert.strictEqual(b.name, 'none');
    assert.deepStrictEqual(b.running, []);
  }));

test('without the keyboard the cursor is hollow and still and a hint shows; clicks give the keys back', () =>
  withConsole(env, {}, async (web) => {
    await web.type('s');
    assert.ok(await web.settle());
    let b = await blink(web);
    assert.strictEqual(b.hint, 'none');
    assert.notStrictEqual(b.name, 'none');
    // Shift+Tab leaves the console (the browser's).
    await pressKey(web.cdp, {key: 'Tab', code: 'Tab', keyCode: 9, shift: true});
    b = await blink(web);
    assert.notStrictEqual(await web.page.evaluate(() => document.activeElement.id), 'console');
    assert.strictEqual(b.name, 'none');
    assert.strictEqual(b.background, 'rgba(0, 0, 0, 0)');
    assert.match(b.ring, /inset/);
    assert.strictEqual(b.hint, 'block');
    const hint = await web.page.$eval('#focus-hint', (p) => p.textContent);
    assert.strictEqual(hint, 'Klávesy teď nejdou do programu: klikněte na obrazovku.');
    // A click on any cell of the console takes the keys back.
    const box = await web.page.$eval('#console', (c) => {
      const r = c.getBoundingClientRect();
      return {x: r.left + r.width * 0.9, y: r.top + r.height * 0.7};
    });
    await web.page.mouse.click(box.x, box.y);
    assert.strictEqual(await web.page.evaluate(() => document.activeElement.id), 'console');
    assert.strictEqual((await blink(web)).hint, 'none');

    // A click on the panel's heading opens it and gives the keys back; so
    // does its Zobrazit: the Enter after them is the program's, not theirs.
    await web.page.click('#files > summary');
    await web.page.waitForSelector('#files[open]');
    const view = await web.page.waitForSelector(
      'xpath/.//tbody[@id="file-list"]/tr[td[1][.="plovenka.cfg"]]//button[normalize-space()="Zobrazit"]');
    await web.page.waitForFunction(() => document.activeElement.id === 'console', {timeout: kWait});
    // At 1366x768 the opened panel comes into the window.
    await web.page.waitForFunction(() => {
      const r = document.getElementById('files').getBoundingClientRect();
      return r.top >= 0 && r.bottom <= window.innerHeight + 1;
    }, {timeout: kWait});
    await view.click();
    await web.page.waitForFunction(() => !document.getElementById('file-view').hidden);
    await web.page.waitForFunction(() => document.activeElement.id === 'console', {timeout: kWait});
    await pressKey(web.cdp, {key: '3', code: 'Digit3', keyCode: 51, text: '3'});
    await pressKey(web.cdp, {key: 'Enter', code: 'Enter', keyCode: 13, text: '\r'});
    const about = await web.until((s) => s.cells.some((row) => row.map((c) => c[0]).join('').includes('Děkuji všem')),
                                  kWait);
    assert.ok(about.ok, 'the keys after the panel did not reach the program');
    assert.strictEqual(await web.page.$eval('#files', (d) => d.open), true, 'Enter toggled the panel');
  }));
