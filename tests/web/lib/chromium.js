'use strict';
// Debian's Chromium, headless, on a fresh profile (or on `options.profile`,
// a folder that outlives the browser), driven by puppeteer-core.
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

function chromiumPath() {
  const named = process.env.PLOVENKA_CHROMIUM;
  if (named) return named;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  return null;
}

async function launch(options = {}) {
  const executablePath = chromiumPath();
  if (!executablePath) throw new Error('no chromium on PATH (or set PLOVENKA_CHROMIUM)');
  const profile = options.profile || fs.mkdtempSync(path.join(os.tmpdir(), 'plovenka-chromium-'));
  const args = [
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--no-default-browser-check',
    // The page runs on unhurried: a background tab is not throttled.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    ...(options.args || []),
  ];
  // Chromium's sandbox refuses root; a user keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath,
    headless: true,
    userDataDir: profile,
    args,
    defaultViewport: {width: 1366, height: 768},
    protocolTimeout: 60000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    if (!options.profile) fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

module.exports = {launch, chromiumPath};
