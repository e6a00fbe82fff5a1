'use strict';
// What every web test needs: the site served, Chromium launched, the readers
// of the terminal harness loaded.
const fs = require('fs');
const os = require('os');
const path = require('path');
const {launch} = require('./chromium');
const {serve} = require('./server');
const tool = require('./tool');

const root = path.resolve(__dirname, '../../..');
const site = path.resolve(process.env.PLOVENKA_SITE || path.join(root, 'build-web/site'));
const toolsDir = path.resolve(process.env.PLOVENKA_WEB_TESTS || path.join(root, 'build-web/web-tests'));
const testData = path.join(root, 'tests');

async function start(options = {}) {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`no site in ${site}`);
  const server = await serve(site, options.extra || {});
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

// A temporary file holding `bytes`, for the readers (which read files).
function tempFile(bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'plovenka-web-'));
  const file = path.join(dir, 'file');
  fs.writeFileSync(file, bytes);
  return {file, remove: () => fs.rmSync(dir, {recursive: true, force: true})};
}

module.exports = {start, tempFile, root, site, testData, toolsDir};
