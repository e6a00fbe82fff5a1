'use strict';
// The console as it is seen: solid at every usual display scaling and zoom
// (screenshots at device pixel ratios 1 to 3: the rows' backgrounds meet,
// the splash box's blocks are whole), and on a phone, held upright (a
// readable row, the cursor's cell kept in view, the rest reached by panning,
// the touch keys never over the cursor's row) and in landscape (the whole
// console beside the touch keys).
const assert = require('node:assert');
const {after, before, test} = require('node:test');
const {expectText, freshConsole, screenExpectation, start} = require('./lib/harness');
const {readPng} = require('./lib/png');

const kBlue = '#0000aa';
const kGrey = '#aaaaaa';
let env;
before(async () => {
  env = await start();
});
after(async () => {
  if (env) await env.stop();
});

const expectScreen = screenExpectation(() => env);

async function withConsole(work) {
  const web = await freshConsole(env);
  try {
    await work(web);
    assert.deepStrictEqual(web.errors, [], 'errors of the page');
  } finally {
    await web.context.close();
  }
}

// The page after a layout and a paint at the metrics it has now.
const painted = (web) => web.page.evaluate(() => new Promise((resolve) => {
  requestAnimationFrame(() => requestAnimationFrame(resolve));
}));

// Where things are, in CSS pixels.
const boxes = (web) => web.page.evaluate(() => {
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
  };
  const stage = document.getElementById('stage');
  return {
    rows: [...document.querySelectorAll('#console > .row')].map(box),
    cursor: box(document.getElementById('cursor')),
    stage: {...box(stage), scrollLeft: stage.scrollLeft, scrollWidth: stage.scrollWidth, clientWidth: stage.clientWidth},
    keys: box(document.getElementById('touch-keys')),
    title: box(document.querySelector('#files > summary')),
    viewport: {width: window.visualViewport.width, height: window.visualViewport.height},
    pageWidth: document.documentElement.scrollWidth,
  };
});

// The first pixel of the area (CSS pixels, `inset` device pixels inside its
// edges) that is not `colour`, or '' when it is all `colour`.
function unlike(png, ratio, area, colour, inset = 0) {
  const x0 = Math.ceil(area.left * ratio) + inset;
  const x1 = Math.floor(area.right * ratio) - inset;
  const y0 = Math.ceil(area.top * ratio) + inset;
  const y1 = Math.floor(area.bottom * ratio) - inset;
  assert.ok(x0 < x1 && y0 < y1, `an empty area ${JSON.stringify(area)}`);
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const seen = png.at(x, y);
      if (seen !== colour) return `${seen} at device pixel ${x},${y} (area ${x0}-${x1} x ${y0}-${y1})`;
    }
  }
  return '';
}

test('the console is solid at device pixel ratios from 1 to 3', () =>
  withConsole(async (web) => {
    await expectScreen(web, 'splash');
    await web.page.evaluate(() => document.fonts.ready);
    const screen = await web.screen();
    // The runs of rows that are blanks on blue, 0-based [first, last].
    // (The cursor's row is left out: it blinks.)
    const blank = screen.cells.map((row, r) => r + 1 !== screen.cursorRow && row.every(([ch, , bg]) => ch === ' ' && bg === 1));
    const runs = [];
    blank.forEach((b, r) => {
      if (!b) return;
      if (r && blank[r - 1]) runs[runs.length - 1][1] = r;
      else runs.push([r, r]);
    });
    assert.ok(runs.some(([a, b]) => b > a), 'the splash screen has blank rows together');
    const faults = [];
    // The page opened on a laptop scaled so; then, while it runs, zoomed to
    // 150 % in the browser (fewer CSS pixels, more device pixels each), and
    // its window made larger.
    const views = [1, 1.25, 1.5, 1.75, 2, 3].map((ratio) => ({ratio, width: 1366, height: 768, reload: true}));
    views.push({ratio: 1.5, width: 911, height: 512, reload: false}, {ratio: 1.5, width: 1200, height: 700, reload: false});
    for (const {ratio, width, height, reload} of views) {
      await web.cdp.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: ratio, mobile: false});
      if (reload) {
        await web.page.reload({waitUntil: 'load'});
        await expectScreen(web, 'splash');
        await web.page.evaluate(() => document.fonts.ready);
      }
      await painted(web);
      const {rows, title} = await boxes(web);
      const shot = await web.cdp.send('Page.captureScreenshot', {format: 'png'});
      const png = readPng(Buffer.from(shot.data, 'base64'));
      assert.strictEqual(png.width, Math.round(width * ratio), 'a screenshot in device pixels');
      const fault = (what, area, colour, inset) => {
        const seen = unlike(png, ratio, area, colour, inset);
        if (seen) faults.push(`at ${ratio} in ${width}x${height}: ${what}: ${seen}`);
      };
      // The whole console in the window, as large as it allows with the
      // help and the panel's title below it (or, where rows would be too low
      // with them, the console alone and 3 rem for the padding and the
      // title): rows one step higher would not fit (a row is a whole number
      // of device pixels and of 1/64 CSS px).
      const right = rows[0].right;
      const step = Array.from({length: 16}, (_, d) => (d + 1) / ratio).find((h) => Number.isInteger(h * 64));
      const used = title.bottom <= height ? title.bottom : rows[24].bottom + 48;
      if (right > width || used > height + 0.5 || (width - right > 40 && height - used > 25 * step + 8)) {
        faults.push(`at ${ratio} in ${width}x${height}: the console does not fit the window (${right}x${rows[24].bottom}, ` +
                    `the panel's title to ${title.bottom})`);
      }
      // Every row a whole number of device pixels high, at a whole pixel.
      rows.forEach((row, r) => {
        const off = Math.abs(row.top * ratio - Math.round(row.top * ratio)) +
                    Math.abs(row.bottom * ratio - Math.round(row.bottom * ratio));
        if (off > 0.02) faults.push(`at ${ratio} in ${width}x${height}: row ${r + 1} is not on the pixel grid (${row.top}-${row.bottom})`);
      });
      // (The console's left and right edges may blend with the page, as any
      // box's at a fraction of a device pixel do: a device pixel in.)
      for (const [a, b] of runs) {
        const area = {...rows[a], bottom: rows[b].bottom, left: rows[a].left + 1 / ratio, right: rows[a].right - 1 / ratio};
        fault(`rows ${a + 1}-${b + 1}`, area, kBlue, 0);
      }
      // The box: █ at columns 31 and 49 of rows 6-8, ▀ along row 6 and ▄
      // along row 8 between them, blue inside.
      const cell = (r, c) => {
        const w = rows[r].width / 80;
        return {left: rows[r].left + c * w, right: rows[r].left + (c + 1) * w, top: rows[r].top, bottom: rows[r].bottom};
      };
      const span = (r, c0, c1) => ({...cell(r, c0), right: cell(r, c1).right});
      const upper = (a) => ({...a, bottom: (a.top + a.bottom) / 2});
      const lower = (a) => ({...a, top: (a.top + a.bottom) / 2});
      for (const c of [30, 48]) fault(`the box's side at column ${c + 1}`, {...cell(5, c), bottom: rows[7].bottom}, kGrey, 1);
      fault('the box\'s top', upper(span(5, 30, 48)), kGrey, 1);
      fault('below the box\'s top', lower(span(5, 31, 47)), kBlue, 1);
      fault('the box\'s bottom', lower(span(7, 30, 48)), kGrey, 1);
      fault('above the box\'s bottom', upper(span(7, 31, 47)), kBlue, 1);
    }
    assert.deepStrictEqual(faults, []);
    // The same screen still, cell for cell.
    await expectScreen(web, 'splash');
  }));

// A phone: touch, a coarse pointer, `width` x `height` CSS pixels at 3 device
// pixels each.
async function phone(web, width, height) {
  await web.cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  await web.cdp.send('Emulation.setEmulatedMedia', {
    features: [{name: 'pointer', value: 'coarse'}, {name: 'any-pointer', value: 'coarse'},
               {name: 'hover', value: 'none'}, {name: 'any-hover', value: 'none'}],
  });
  await web.cdp.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: 3, mobile: true,
    screenOrientation: width < height ? {type: 'portraitPrimary', angle: 0} : {type: 'landscapePrimary', angle: 90},
  });
  await web.page.reload({waitUntil: 'load'});
  await expectScreen(web, 'splash');
  await painted(web);
}

const inside = (a, b) => a.left >= b.left - 0.5 && a.right <= b.right + 0.5 && a.top >= b.top - 0.5 && a.bottom <= b.bottom + 0.5;
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

test('on a phone held upright the rows are readable and the cursor\'s cell stays in view', () =>
  withConsole(async (web) => {
    await phone(web, 360, 740);
    const seen = async (what) => {
      await painted(web);
      const b = await boxes(web);
      const view = {left: 0, top: 0, right: b.viewport.width, bottom: b.viewport.height};
      const stage = {...b.stage, left: Math.max(b.stage.left, 0), right: Math.min(b.stage.right, view.right)};
      const row = b.rows[Number(await web.page.$eval('#cursor', (e) => e.dataset.row))];
      assert.ok(inside(b.cursor, view) && inside(b.cursor, stage), `${what}: the cursor is out of view: ${JSON.stringify(b)}`);
      assert.ok(!overlap(b.keys, {...row, left: 0, right: view.right}), `${what}: the touch keys are over the cursor's row`);
      assert.ok(b.pageWidth <= b.viewport.width, `${what}: the page itself is wider than the phone`);
      return b;
    };
    let b = await seen('the splash screen');
    assert.ok(b.rows.every((r) => r.height >= 12), `rows of ${b.rows[0].height} CSS px`);
    assert.ok(b.stage.scrollWidth > b.stage.clientWidth, 'the console does not pan');
    // The gravity's own value is asked at column 57; typed at, the cursor
    // goes to column 61, past the phone's right edge.
    await web.type('s1<Enter>70.5<Enter>6<Enter>');
    await expectText(web, 'Zadejte vlastní hodnotu gravitačního zrychlení [m.s-2]? ');
    await web.type('9.7');
    await expectText(web, '[m.s-2]? 9.7');
    b = await seen('the gravity\'s own value');
    assert.ok(b.stage.scrollLeft > 0, 'the stage has not panned to the cursor');
    // The user pans to the rows' start; the program's next prompt brings
    // the cursor's cell back.
    await web.page.$eval('#stage', (e) => {
      e.scrollLeft = 0;
    });
    await painted(web);
    b = await boxes(web);
    assert.ok(b.rows[0].left >= 0, 'the rows\' start cannot be reached');
    await web.type('<Enter>');
    await expectText(web, '3. krok: Archimedův');
    await web.type('5<Enter>');
    await expectText(web, 'Zadejte vlastní hodnotu hustoty vody');
    await web.type('1010.5');
    await seen('the density\'s own value');
  }));

test('a phone\'s own keyboard, shown, brings the cursor\'s cell above it; a pinch moves nothing', () =>
  withConsole(async (web) => {
    await phone(web, 360, 740);
    // The keyboard and a pinch as the page meets them: the visual viewport
    // lower (and, for a pinch, at another scale), the window as it was.
    const followed = await web.page.evaluate(() => {
      const cursor = document.getElementById('cursor');
      const calls = [];
      cursor.scrollIntoView = (options) => calls.push(options);
      const viewport = window.visualViewport;
      const {height, scale} = viewport;
      const resized = (h, s) => {
        Object.defineProperty(viewport, 'height', {value: h, configurable: true});
        Object.defineProperty(viewport, 'scale', {value: s, configurable: true});
        viewport.dispatchEvent(new Event('resize'));
        return calls.length;
      };
      return {
        pinched: resized(height / 2, scale * 2),
        unpinched: resized(height, scale),
        keyboard: resized(height - 300, scale),
        keyboardGone: resized(height, scale),
        options: calls[0],
      };
    });
    assert.deepStrictEqual(followed, {
      pinched: 0, unpinched: 0, keyboard: 1, keyboardGone: 1, options: {block: 'nearest', inline: 'nearest'},
    });
  }));

test('on a phone held sideways the whole console shows with the touch keys', () =>
  withConsole(async (web) => {
    await phone(web, 740, 360);
    const b = await boxes(web);
    const view = {left: 0, top: 0, right: b.viewport.width, bottom: b.viewport.height};
    const console = {...b.rows[0], bottom: b.rows[24].bottom};
    assert.ok(inside(console, view), `the console is not all in view: ${JSON.stringify(console)} in ${JSON.stringify(view)}`);
    assert.ok(b.keys.height > 0 && inside(b.keys, view), `the touch keys are not in view: ${JSON.stringify(b.keys)}`);
    assert.ok(!overlap(b.keys, console), 'the touch keys are over the console');
    assert.ok(b.stage.scrollWidth <= b.stage.clientWidth, 'the console pans');
  }));
