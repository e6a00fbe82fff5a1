// The lint of the page (web/) and of its tests (tests/web/): ESLint's
// recommended rules, pinned by package-lock.json (tests/web/run.sh lint).
const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  js.configs.recommended,
  {
    linterOptions: {reportUnusedDisableDirectives: 'error'},
    rules: {
      // A caught error that is not looked at stays named, as `catch (e)`.
      'no-unused-vars': ['error', {caughtErrors: 'none'}],
    },
  },
  {
    files: ['web/**/*.js'],
    languageOptions: {sourceType: 'module', globals: globals.browser},
  },
  {
    files: ['web/sw.js'],
    languageOptions: {sourceType: 'script', globals: globals.serviceworker},
  },
  {
    // Node code; the functions it hands to page.evaluate run in the page.
    files: ['tests/web/**/*.js', 'tests/web/**/*.cjs'],
    languageOptions: {sourceType: 'commonjs', globals: {...globals.node, ...globals.browser}},
  },
];
