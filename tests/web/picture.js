'use strict';
// The README's pictures of the page, photographed by headless Chromium into
// docs/images/ (or the folder given): web.png, the worked example's results
// on a 1366x768 laptop's window; web-125.png, the same on a laptop scaled
// to 125 %; web-phone.png, the mass typed on a phone held upright.
//   tests/web/run.sh picture [FOLDER]
const fs = require('fs');
const path = require('path');
const {dump, screenText} = require('./lib/console');
const {freshConsole, root, start, testData} = require('./lib/harness');

const kWorked = Buffer.from(
  ' 70 \r\n 9.81 \r\n 998.2 \r\n .2 \r\n .15 \r\n .25 \r\n .12 \r\n .1 \r\n .6 \r\n .35 \r\n .2 \r\n .1 \r\n' +
  ' .06 \r\n .65 \r\n .18 \r\n .09 \r\n .03 \r\n .18 \r\n .09 \r\n .85 \r\n .26 \r\n .1 \r\n .08 \r\n 0 \r\n');

async function photograph(env, out, {metrics, touch = false}, work) {
  const web = await freshConsole(env, {files: [['vzor.swi', kWorked]]});
  try {
    if (touch) {
      await web.cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
      await web.cdp.send('Emulation.setEmulatedMedia', {
        features: [{name: 'pointer', value: 'coarse'}, {name: 'any-pointer', value: 'coarse'},
                   {name: 'hover', value: 'none'}, {name: 'any-hover', value: 'none'}],
      });
    }
    if (metrics) {
      await web.cdp.send('Emulation.setDeviceMetricsOverride', metrics);
      await web.page.reload({waitUntil: 'load'});
    }
    const shows = async (name) => {
      const golden = path.join(testData, 'golden', `${name}.screen`);
      const r = await web.until((s) => env.tool.screenDifference(golden, dump(s)) === '');
      if (!r.ok) throw new Error(`the page does not show ${name}`);
    };
    const showsText = async (text) => {
      const r = await web.until((s) => screenText(s).includes(text));
      if (!r.ok) throw new Error(`the page does not show "${text}"`);
    };
    await shows('splash');
    await work(web, shows, showsText);
    await web.page.evaluate(() => document.fonts.ready);
    await web.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    // Taken by the protocol itself, at the metrics set.
    const shot = await web.cdp.send('Page.captureScreenshot', {format: 'png'});
    fs.writeFileSync(out, Buffer.from(shot.data, 'base64'));
    console.log(out);
  } finally {
    await web.context.close();
  }
}

async function worked(web, shows, showsText) {
  await web.type('x2<Enter>');
  await showsText('BEZ přípony');
  await web.type('vzor<Enter>');
  await shows('calc_results_worked');
}

async function main() {
  const folder = path.resolve(process.argv[2] || path.join(root, 'docs/images'));
  const env = await start();
  try {
    await photograph(env, path.join(folder, 'web.png'), {}, worked);
    // A 1920x1080 screen at 125 %: a window of 1536x730 CSS pixels.
    await photograph(env, path.join(folder, 'web-125.png'),
                     {metrics: {width: 1536, height: 730, deviceScaleFactor: 1.25, mobile: false}}, worked);
    await photograph(env, path.join(folder, 'web-phone.png'), {
      metrics: {width: 360, height: 740, deviceScaleFactor: 2, mobile: true,
                screenOrientation: {type: 'portraitPrimary', angle: 0}},
      touch: true,
    }, async (web, shows, showsText) => {
      await web.type('x1<Enter>');
      await showsText('Zadejte Vaší hmotnost');
      await web.type('70');
      await showsText('[kg]? 70');
    });
  } finally {
    await env.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
