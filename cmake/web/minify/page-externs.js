/**
 * @fileoverview What web/page.js calls in the program's runtime by name,
 * kept by Closure Compiler as it renames the rest of plovenka.js: the file
 * system the program hands to the page's store (FS, see Module.page in
 * web/page.js). The page's own methods (Module['page']) are named in quotes
 * where the program calls them (src/platform/web), and the exports of the
 * module are kept by emcc.
 * @externs
 */

/** @const */
var PageFileSystem = {};
PageFileSystem.readFile;
PageFileSystem.writeFile;
PageFileSystem.mkdir;
PageFileSystem.unlink;
PageFileSystem.lookupPath;
/** What lookupPath finds: its node, the file itself. */
PageFileSystem.node;
