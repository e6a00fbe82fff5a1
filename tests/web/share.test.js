'use strict';
// A project shared as a link: made in the file panel of one browser, opened
// in another with a profile of its own, asked about, stored with its exact
// bytes and opened by the program; links cut short, altered, oversized or
// naming no project refused with the reason; a file of the same name never
// replaced unasked.
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {after, before, test} = require('node:test');
const {WebConsole, sleep} = require('./lib/console');
const {launch} = require('./lib/chromium');
const {expectText, screenExpectation, start, withConsole} = require('./lib/harness');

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
// Every byte value, CP852's letters and Ctrl+Z among them.
const kAllBytes = Buffer.from([...Array(256).keys()]);
const kOldProject = Buffer.from('old project\r\n');
const kMax = 32768;
const nbsp = '\u00a0'; // the Czech digit grouping

// The link's fragment, made here as the page documents it.
function fragment(name, bytes, {size = bytes.length, crc = zlib.crc32(bytes)} = {}) {
  return 'share=1.' + Buffer.from(name).toString('base64url') + '.' + size + '.' +
         crc.toString(16).padStart(8, '0') + '.' + bytes.toString('base64url');
}

const expectScreen = screenExpectation(() => env);

// The question the page asks, once it is open.
async function question(web) {
  await web.page.waitForSelector('#shared[open]', {timeout: kWait});
  return web.page.$eval('#shared-text', (p) => p.textContent);
}

// Clicks the dialog's button `label`; once the answer is carried out, the
// link has left the address and the keys are the console's.
async function answer(web, label) {
  const button = await web.page.waitForSelector(
    `xpath/.//dialog[@id="shared"]//button[normalize-space()="${label}" and not(@hidden)]`);
  await button.click();
  await web.page.waitForSelector('#shared:not([open])', {timeout: kWait});
  await web.page.waitForFunction(() => location.hash === '', {timeout: kWait});
  assert.strictEqual(await web.page.evaluate(() => document.activeElement && document.activeElement.id), 'console',
                     `the focus after ${label}`);
}

test('a project travels as a link into a fresh profile and opens there', () =>
  withConsole(env, {files: [['vzor.swi', kWorked], ['velky.swi', Buffer.alloc(kMax + 1, 0x31)]]}, async (web) => {
    const origin = new URL(env.server.url).origin;
    await web.context.overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await web.page.click('#files > summary');
    const share = await web.page.waitForSelector(
      'xpath/.//tbody[@id="file-list"]/tr[td[1][.="vzor.swi"]]//button[normalize-space()="Sdílet odkazem"]');
    // Only projects go as links, and only those a link carries.
    assert.strictEqual((await web.page.$$('xpath/.//tbody[@id="file-list"]//button[normalize-space()="Sdílet odkazem"]')).length, 2);
    await (await web.page.waitForSelector(
      'xpath/.//tbody[@id="file-list"]/tr[td[1][.="velky.swi"]]//button[normalize-space()="Sdílet odkazem"]')).click();
    await web.page.waitForFunction(() => document.getElementById('file-message').textContent);
    assert.strictEqual(await web.page.$eval('#file-message', (p) => p.textContent),
                       `Projekt velky.swi má 32${nbsp}769 B, odkaz unese nejvýše 32${nbsp}768 B. ` +
                       'Stáhněte jej a předejte jako soubor.');
    assert.ok(await web.page.$eval('#share-link', (p) => p.hidden), 'a link field for a project too large');
    await share.click();
    await web.page.waitForSelector('#share-link:not([hidden])');
    const link = await web.page.$eval('#share-url', (f) => f.value);
    assert.strictEqual(link, env.server.url + '#' + fragment('vzor.swi', kWorked));
    assert.strictEqual(await web.page.$eval('#file-message', (p) => p.textContent),
                       'Odkaz na projekt vzor.swi je ve schránce; je také v poli níže. ' +
                       'Kdo jej otevře, dostane nabídku přidat si projekt do svých souborů.');
    assert.strictEqual(await web.page.evaluate(() => navigator.clipboard.readText()), link, 'the clipboard');
    assert.strictEqual(await web.page.evaluate(() => document.activeElement.id), 'console');

    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'plovenka-profile-'));
    const other = await launch({profile});
    try {
      const requested = env.server.sent.length;
      const there = await WebConsole.open(other, link);
      assert.strictEqual(await question(there), 'Odkaz nese projekt vzor.swi (162 B). Přidat jej do složky?');
      // The question is a dialog to assistive technology, named by its text.
      const tree = await there.page.accessibility.snapshot();
      const dialog = (function find(node) {
        if (node.role === 'dialog') return node;
        for (const child of node.children || []) {
          const hit = find(child);
          if (hit) return hit;
        }
        return null;
      })(tree);
      assert.ok(dialog, 'no dialog in the accessibility tree');
      assert.strictEqual(dialog.name, 'Odkaz nese projekt vzor.swi (162 B). Přidat jej do složky?');
      await answer(there, 'Přidat');
      assert.ok(env.server.sent.slice(requested).every((s) => !s.name.includes('share=')), 'the fragment reached the server');
      for (let i = 0; i < 100 && !(await there.readFile('vzor.swi')); ++i) await sleep(50);
      assert.ok((await there.readFile('vzor.swi')).equals(kWorked), 'the stored bytes');
      assert.strictEqual(await there.page.evaluate(() => location.href), env.server.url, 'the address after adding');
      assert.strictEqual(await there.page.$eval('#file-message', (p) => p.textContent),
                         'Projekt vzor.swi z odkazu je přidán. V programu jej otevřete volbou „Otevřít projekt“ ' +
                         'a názvem „vzor“.');
      assert.ok(await there.page.$eval('#files', (d) => d.open), 'the panel shows the file');
      // A reload asks nothing more.
      await there.page.reload({waitUntil: 'load'});
      assert.ok((await there.waitState('waiting', kWait)).ok);
      assert.strictEqual(await there.page.$('#shared[open]'), null, 'a question after the reload');
      await expectScreen(there, 'splash');
      await there.type('x');
      await expectScreen(there, 'main_menu');
      await there.type('2<Enter>');
      await expectText(there, 'BEZ přípony');
      await there.type('vzor<Enter>');
      await expectScreen(there, 'calc_results_worked');
      assert.deepStrictEqual(there.errors, [], 'errors of the page in the other profile');
    } finally {
      await other.close();
      fs.rmSync(profile, {recursive: true, force: true});
    }
  }));

const worked = fragment('vzor.swi', kWorked);
// Each link, as the pupil opens it one after another in the same tab: the
// question or refusal, the button pressed, and then the files of the store.
const kLinks = [
  {hash: fragment('novy.swi', kAllBytes), says: 'Odkaz nese projekt novy.swi (256 B). Přidat jej do složky?',
   press: 'Nepřidávat', files: {'vzor.swi': kOldProject}},
  {hash: fragment('novy.swi', kAllBytes), says: 'Odkaz nese projekt novy.swi (256 B). Přidat jej do složky?',
   press: 'Přidat', files: {'vzor.swi': kOldProject, 'novy.swi': kAllBytes}},
  {hash: worked,
   says: 'Odkaz nese projekt vzor.swi (162 B). Ve složce už je soubor vzor.swi (13 B) s jiným obsahem. ' +
         'Nahradit jej projektem z odkazu?',
   press: 'Ponechat dosavadní', files: {'vzor.swi': kOldProject, 'novy.swi': kAllBytes}},
  {hash: worked,
   says: 'Odkaz nese projekt vzor.swi (162 B). Ve složce už je soubor vzor.swi (13 B) s jiným obsahem. ' +
         'Nahradit jej projektem z odkazu?',
   press: 'Nahradit', files: {'vzor.swi': kWorked, 'novy.swi': kAllBytes}},
  {hash: worked, says: 'Odkaz nese projekt vzor.swi (162 B). Ve složce už je, se stejným obsahem.', press: 'Zavřít'},
  // Stored under the name the program opens, as an upload is.
  {hash: fragment('DRUHY.SWI', kWorked), says: 'Odkaz nese projekt DRUHY.swi (162 B). Přidat jej do složky?',
   press: 'Přidat', files: {'vzor.swi': kWorked, 'novy.swi': kAllBytes, 'DRUHY.swi': kWorked}},
  {hash: worked.slice(0, -12),
   says: 'Projekt z odkazu nelze přidat: odkaz je poškozený (nese 153 B z 162 B, nejspíš byl zkrácen). ' +
         'Nechte si poslat nový.', press: 'Zavřít'},
  {hash: worked.slice(0, -8) + (worked.at(-8) === 'A' ? 'B' : 'A') + worked.slice(-7),
   says: 'Projekt z odkazu nelze přidat: odkaz je poškozený (obsah nesouhlasí s kontrolním součtem). ' +
         'Nechte si poslat nový.', press: 'Zavřít'},
  {hash: worked.slice(0, -4) + '*' + worked.slice(-3),
   says: 'Projekt z odkazu nelze přidat: odkaz je poškozený (chybné znaky v obsahu). Nechte si poslat nový.',
   press: 'Zavřít'},
  {hash: 'share=1.dnpvci5zd2k',
   says: 'Projekt z odkazu nelze přidat: odkaz je poškozený (chybí jeho části). Nechte si poslat nový.',
   press: 'Zavřít'},
  {hash: fragment('velky.swi', kWorked, {size: kMax + 1}),
   says: `Projekt z odkazu nelze přidat: projekt v odkazu má 32${nbsp}769 B, stránka přijme nejvýše 32${nbsp}768 B.`,
   press: 'Zavřít'},
  {hash: fragment('velky.swi', Buffer.alloc(kMax * 2, 0x31)),
   says: `Projekt z odkazu nelze přidat: odkaz je delší, než jaký stránka přijme: nese-li projekt, je větší než ` +
         `32${nbsp}768 B.`, press: 'Zavřít'},
  {hash: fragment('prilisdlouhy.swi', kWorked),
   says: 'Soubor prilisdlouhy.swi z odkazu nelze přidat: program otevře jen projekt s názvem o nejvýše 8 znacích ' +
         '(bez přípony .swi).', press: 'Zavřít'},
  {hash: fragment('cena€.swi', kWorked),
   says: 'Soubor cena€.swi z odkazu nelze přidat: program nezná znak „€“ v jeho názvu, a tak by projekt neotevřel.',
   press: 'Zavřít'},
  {hash: fragment('plovenka.cfg', kWorked),
   says: 'Soubor plovenka.cfg z odkazu nelze přidat: odkaz nenese projekt (.swi).', press: 'Zavřít'},
  {hash: fragment('poznamky.txt', kWorked),
   says: 'Soubor poznamky.txt z odkazu nelze přidat: odkaz nenese projekt (.swi).', press: 'Zavřít'},
];

test('a link is asked about, never replaces a file unasked, and is refused with the reason when it is bad', () =>
  withConsole(env, {files: [['vzor.swi', kOldProject]]}, async (web) => {
    assert.ok((await web.waitState('waiting', kWait)).ok);
    let files = {'plovenka.cfg': await web.readFile('plovenka.cfg'), 'vzor.swi': kOldProject};
    for (const l of kLinks) {
      // Pasted into the address bar of the open page: the fragment alone
      // changes.
      await web.page.goto(env.server.url + '#' + l.hash);
      assert.strictEqual(await question(web), l.says, `the question for #${l.hash.slice(0, 60)}`);
      await answer(web, l.press);
      if (l.files) files = {'plovenka.cfg': files['plovenka.cfg'], ...l.files};
      for (const [name, bytes] of Object.entries(files)) {
        assert.ok((await web.readFile(name) || Buffer.alloc(0)).equals(bytes), `${name} after ${l.says}`);
      }
      const names = (await web.files()).map((f) => f.name).filter((n) => n !== 'plovenka.log');
      assert.deepStrictEqual(names.sort(), Object.keys(files).sort(), `the files after ${l.says}`);
    }
    // A file of the name stored (by another tab) while the question is
    // open: the pupil is asked again, about the file there now.
    await web.page.goto(env.server.url + '#' + fragment('treti.swi', kWorked));
    assert.strictEqual(await question(web), 'Odkaz nese projekt treti.swi (162 B). Přidat jej do složky?');
    await web.writeFile('treti.swi', kOldProject);
    await (await web.page.waitForSelector('xpath/.//dialog[@id="shared"]//button[normalize-space()="Přidat"]')).click();
    const again = await web.page.waitForFunction(
      () => document.getElementById('shared').open && document.getElementById('shared-text').textContent.includes('Nahradit') &&
            document.getElementById('shared-text').textContent, {timeout: kWait});
    assert.strictEqual(await again.jsonValue(), 'Odkaz nese projekt treti.swi (162 B). Ve složce už je soubor treti.swi ' +
                       '(13 B) s jiným obsahem. Nahradit jej projektem z odkazu?');
    await answer(web, 'Ponechat dosavadní');
    assert.ok((await web.readFile('treti.swi')).equals(kOldProject), 'treti.swi after the second question');
    // The program took no key meanwhile: it still waits at its splash.
    await expectScreen(web, 'splash');
  }));
