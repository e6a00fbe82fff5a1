'use strict';
// The README's picture of the page: the worked example's results on a
// 1366x768 laptop's window, photographed by headless Chromium into
// docs/images/web.png (or the file given).
//   tests/web/run.sh picture [FILE]
const path = require('path');
const {dump} = require('./lib/console');
const {freshConsole, root, start, testData} = require('./lib/harness');

const kWorked = Buffer.from(
  ' 70 \r\n 9.81 \r\n 998.2 \r\n .2 \r\n .15 \r\n .25 \r\n .12 \r\n .1 \r\n .6 \r\n .35 \r\n .2 \r\n .1 \r\n' +
  ' .06 \r\n .65 \r\n .18 \r\n .09 \r\n .03 \r\n .18 \r\n .09 \r\n .85 \r\n .26 \r\n .1 \r\n .08 \r\n 0 \r\n');

async function main() {
  const out = path.resolve(process.argv[2] || path.join(root, 'docs/images/web.png'));
  const env = await start();
  try {
    const web = await freshConsole(env, {files: [['vzor.swi', kWorked]]});
    const shows = async (name) => {
      const golden = path.join(testData, 'golden', `${name}.screen`);
      const r = await web.until((s) => env.tool.screenDifference(golden, dump(s)) === '');
      if (!r.ok) throw new Error(`the page does not show ${name}`);
    };
    await shows('splash');
    await web.type('x2<Enter>');
    await web.until((s) => s.cells.some((row) => row.map((c) => c[0]).join('').includes('BEZ přípony')));
    await web.type('vzor<Enter>');
    await shows('calc_results_worked');
    await web.page.evaluate(() => document.fonts.ready);
    await web.page.screenshot({path: out});
    console.log(out);
  } finally {
    await env.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
