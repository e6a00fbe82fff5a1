'use strict';
// What the page shows against what the program drew: the cells' colours as
// the browser computes them (mapped back to the 16 PC colours) and their
// letters, for the screens of whole runs in every colour the program uses,
// for every colour of the palette on every background, and for a file shown
// as text with the letters of code page 852's upper half; and the page's
// facts of the program (exported by plovenka.js) as its headers have them.
const assert = require('node:assert');
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {after, before, test} = require('node:test');
const {dump, servedModule} = require('./lib/console');
const {expectText, screenExpectation, site, start, tempFile, withConsole} = require('./lib/harness');

const kWait = 15000;
let env;
before(async () => {
  env = await start();
});
after(async () => {
  if (env) await env.stop();
});

// A project file: its 24 numbers, one a line.
const project = (numbers) => Buffer.from(numbers.map((n) => ` ${n} \r\n`).join(''));
const kBody = ['.2', '.15', '.25', '.12', '.1', '.6', '.35', '.2', '.1', '.06', '.65', '.18', '.09',
  '.03', '.18', '.09', '.85', '.26', '.1', '.08', '0'];
// The worked example (PLAVE in light green), the same body of 100 kg
// (NEPLAVE in light red), and a volume of 0.07 m3 whose forces are equal
// (NELZE ZJISTIT in yellow).
const kWorked = project(['70', '9.81', '998.2', ...kBody]);
const kHeavy = project(['100', '9.81', '998.2', ...kBody]);
const kEqual = project(['70', '10', '1000', ...new Array(20).fill('0'), '.07']);

const expectScreen = screenExpectation(() => env);

async function openProject(web, name, screen) {
  await web.type('2<Enter>');
  await expectText(web, 'BEZ přípony');
  await web.type(`${name}<Enter>`);
  await expectScreen(web, screen);
}

test('whole runs show every colour the program draws as its screens have them', () =>
  withConsole(env, {files: [['vzor.swi', kWorked], ['tezky.swi', kHeavy], ['rovnost.swi', kEqual]]},
    async (web) => {
      await expectScreen(web, 'splash');  // light blue, light cyan, white, grey on blue
      await web.type('x');
      await expectScreen(web, 'main_menu');
      await openProject(web, 'vzor', 'calc_results_worked');
      await web.type('2<Enter>');  // a new entry: the main menu again
      await expectScreen(web, 'main_menu');
      await openProject(web, 'tezky', 'calc_results_neplave');
      await web.type('2<Enter>');
      await expectScreen(web, 'main_menu');
      await openProject(web, 'rovnost', 'calc_results_equal_forces');
    }));

// The program's screens use some of the colours only; the rest reach the
// page the same way, through what the program calls to show a screen.
test('every foreground colour on every background is drawn as the PC palette has it', () =>
  withConsole(env, {}, async (web) => {
    await expectScreen(web, 'splash');
    // Waiting for a key, the program shows nothing more.
    assert.ok((await web.waitState('waiting', kWait)).ok, 'the program never waited for a key');
    // Row r on background r mod 8; in each, the 16 foregrounds in runs of
    // five cells that name their colours ("12/4 ").
    const wanted = [];
    for (let r = 0; r < 25; ++r) {
      const row = [];
      for (let fg = 0; fg < 16; ++fg) {
        for (const ch of `${String(fg).padStart(2, '0')}/${r % 8} `) row.push([ch, fg, r % 8]);
      }
      wanted.push(row);
    }
    await web.page.evaluate(async (url, cells) => {
      const {page} = await import(url);
      const handed = new Uint16Array(25 * 80 * 2);
      cells.flat().forEach(([ch, fg, bg], i) => {
        handed[i * 2] = ch.charCodeAt(0);
        handed[i * 2 + 1] = fg | (bg << 4);
      });
      page.show(handed, 0, 0, 0);
    }, await servedModule(web.page, 'page.js'), wanted);
    const shown = await web.screen();
    const drawn = {...shown, cells: wanted};
    assert.strictEqual(dump(shown), dump(drawn), 'the page does not show the cells it was handed');
  }));

test('a file shown as text has the letters of code page 852 as the program reads them', async () => {
  // The upper half, 16 bytes a line.
  const lines = [];
  for (let b = 128; b < 256; b += 16) {
    lines.push(Buffer.from([...Array(16).keys()].map((i) => b + i)), Buffer.from('\r\n'));
  }
  const bytes = Buffer.concat(lines);
  const tmp = tempFile(bytes);
  let expected;
  try {
    expected = env.tool.masked(tmp.file, false);
  } finally {
    tmp.remove();
  }
  await withConsole(env, {files: [['znaky.swi', bytes]]}, async (web) => {
    await expectScreen(web, 'splash');
    await web.page.click('#files > summary');
    const row = await web.page.waitForSelector('xpath/.//tbody[@id="file-list"]/tr[td[1][normalize-space()="znaky.swi"]]');
    const button = await row.waitForSelector('xpath/.//button[normalize-space()="Zobrazit"]');
    await button.click();
    const view = await web.page.waitForSelector('#file-view', {visible: true});
    const shown = await view.evaluate((e) => e.textContent);
    assert.strictEqual(env.tool.lineDiff(expected, shown), '', 'the view of znaky.swi');
    assert.strictEqual(shown, expected);
  });
});

// The page knows the console's size, the kinds of the keys and code page 852
// only from plovenka.js, which the site's build ends with what a tool writes
// from the program's headers: what the tool writes from them now.
test('the page\'s facts of the program are those of the program as built', () => {
  const tool = path.join(site, '..', 'tools', 'plovenka_page_facts.js');
  const tmp = tempFile(Buffer.alloc(0));
  try {
    execFileSync(process.execPath, [tool, tmp.file]);
    const facts = fs.readFileSync(tmp.file, 'utf8');
    const program = fs.readFileSync(path.join(site, 'plovenka.js'), 'utf8');
    assert.ok(facts.includes('export const CP852_HIGH'), facts);
    assert.strictEqual(program.slice(-facts.length), facts, 'plovenka.js does not end with the facts of the program');
  } finally {
    tmp.remove();
  }
});
