// The file system's calls web/page.js makes, which the program itself may
// never make: named here, Closure Compiler keeps them in plovenka.js (and
// page-externs.js keeps their names, as the page calls them on FS).
Module['FS_readFile'] = FS.readFile;
Module['FS_writeFile'] = FS.writeFile;
Module['FS_mkdir'] = FS.mkdir;
Module['FS_unlink'] = FS.unlink;
Module['FS_lookupPath'] = FS.lookupPath;
