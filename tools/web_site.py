#!/usr/bin/env python3
"""Makes the served site of the browser build from the page's files and the
build's products.

    web_site.py SITE PAGE_FILE...

SITE already holds what the build made (plovenka.js, plovenka.wasm,
console.woff2); the PAGE_FILEs are the page's own files (web/). Every file
is written to SITE under its own name and, except for the page's address
(index.html), the service worker (sw.js) and the web app manifest, once more
under a name that carries its content's hash (`page.0123456789ab.js`), which
a browser may keep for ever. The page loads the hashed names: index.html
names them, and so do the modules' imports of each other ("./storage.js"):
a file is named once the files it needs are (a module the wasm and the
modules it imports, which import one another in no circle). sw.js gets the
list of the hashed names and a
version made of every file's content, so that a new build is a new service
worker. Beside every file that compresses, its brotli (.br) and gzip (.gz)
forms, for a server to send to browsers that accept them.
"""
import gzip
import hashlib
import os
import re
import sys

import brotli

HASH_LENGTH = 12
HASHED = re.compile(r'\.[0-9a-f]{%d}\.[A-Za-z0-9]+$' % HASH_LENGTH)
# Named as they are: the page's address, the worker (its address is its
# identity), and the manifest (an installed app's).
UNHASHED = {'index.html', 'sw.js'}
UNHASHED_SUFFIXES = ('.webmanifest', '.json')
TEXT_SUFFIXES = ('.html', '.js', '.css', '.svg', '.webmanifest', '.json', '.txt')
COMPRESSED = ('.br', '.gz')


def hashed_name(name, data):
    stem, dot, suffix = name.rpartition('.')
    digest = hashlib.sha256(data).hexdigest()[:HASH_LENGTH]
    return f'{stem}.{digest}.{suffix}' if dot else f'{name}.{digest}'


def reference(name):
    """A reference to the file `name` by its bare name ("plovenka.wasm",
    "./plovenka.wasm"), not a part of a longer name."""
    return re.compile(r'(?<![\w.\-/])(\./)?' + re.escape(name) + r'(?![\w\-]|\.\w)')


def rename_references(text, names):
    """`text` with every reference to a file of `names` (old -> new) made to
    the new name."""
    for old, new in names.items():
        text = reference(old).sub(lambda m: (m.group(1) or '') + new, text)
    return text


IMPORT = re.compile(r"""(?:\bfrom\s*|\bimport\s*\(?\s*)(['"])\./([^'"]+)\1""")


def needs(name, data, names):
    """The files of `names` that the file `name` (its bytes `data`) needs by
    name: every file but a script that its text names (a font, a picture,
    the wasm), and the scripts a module imports. (A script named otherwise,
    in a comment or a message, is not needed: the page's files name each
    other so in both directions.)"""
    if not name.endswith(TEXT_SUFFIXES):
        return set()
    text = data.decode('utf-8')
    found = {n for n in names if not n.endswith('.js') and reference(n).search(text)}
    if name.endswith('.js'):
        found |= {m.group(2) for m in IMPORT.finditer(text)} & set(names)
    return found - {name}


def write_if_changed(path, data):
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path, 'wb') as f:
        f.write(data)


def main():
    site = sys.argv[1]
    sources = {os.path.basename(p): p for p in sys.argv[2:]}
    files = {}  # name -> bytes, the plain names
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if os.path.isfile(path) and not HASHED.search(name) and not name.endswith(COMPRESSED) and name not in sources:
            files[name] = None  # a product of the build, read below
    for name in files:
        with open(os.path.join(site, name), 'rb') as f:
            files[name] = f.read()
    for name, path in sources.items():
        with open(path, 'rb') as f:
            files[name] = f.read()

    # The hashed names, leaves first: a file is named once every file it needs
    # is (binary files need none; a style sheet its fonts and pictures; a
    # module the wasm and the modules it imports), with the hashed names of
    # all files named so far in it.
    hashed = sorted(n for n in files if not (n in UNHASHED or n.endswith(UNHASHED_SUFFIXES)))
    names = {n: needs(n, files[n], hashed) for n in hashed}
    renamed = {}  # plain name -> hashed name
    served = {}  # hashed name -> bytes
    while len(renamed) < len(hashed):
        ready = [n for n in hashed if n not in renamed and names[n] <= renamed.keys()]
        if not ready:
            left = sorted(n for n in hashed if n not in renamed)
            sys.exit(f'web_site.py: these files name each other in a circle: {", ".join(left)}')
        for name in ready:
            data = files[name]
            if name.endswith(TEXT_SUFFIXES):
                data = rename_references(data.decode('utf-8'), renamed).encode('utf-8')
            renamed[name] = hashed_name(name, data)
            served[renamed[name]] = data

    # The files named as they are, with the hashed names in them.
    for name in sorted(files):
        if name in renamed or name == 'sw.js':
            continue
        data = files[name]
        if name.endswith(TEXT_SUFFIXES):
            data = rename_references(data.decode('utf-8'), renamed).encode('utf-8')
        served[name] = data
    version = hashlib.sha256(b''.join(hashlib.sha256(name.encode() + b'\0' + served[name]).digest()
                                      for name in sorted(served))).hexdigest()[:HASH_LENGTH]
    # The page knows the version it is, to tell a newer worker's from its own.
    for name in served:
        if name.endswith('.html'):
            served[name] = re.sub(rb'<html\b', b'<html data-version="' + version.encode() + b'"', served[name], count=1)
    if 'sw.js' in files:
        text = rename_references(files['sw.js'].decode('utf-8'), renamed)
        served['sw.js'] = text.replace("const VERSION = 'unbuilt';", f"const VERSION = '{version}';").encode('utf-8')

    for name, data in served.items():
        write_if_changed(os.path.join(site, name), data)
    # The plain names the build made stay as they were made (the tests read
    # them); the page's own are written under their names too, unchanged but
    # for index.html and sw.js, for what asks for them by name.
    for name in sources:
        if name not in served:
            write_if_changed(os.path.join(site, name), files[name])

    keep = set(files) | set(served)
    for name in os.listdir(site):
        base = name[:-3] if name.endswith(COMPRESSED) else name
        if HASHED.search(base) and base not in keep:
            os.remove(os.path.join(site, name))
    for name in sorted(keep):
        compress(os.path.join(site, name))


def compress(path):
    """Writes path.br and path.gz where they are smaller than the file (a
    WOFF2 font or a PNG picture is compressed already) and older than it."""
    with open(path, 'rb') as f:
        data = f.read()
    mtime = os.path.getmtime(path)
    for suffix, packer in (('.br', lambda d: brotli.compress(d, quality=11)),
                           ('.gz', lambda d: gzip.compress(d, compresslevel=9, mtime=0))):
        out = path + suffix
        if os.path.exists(out) and os.path.getmtime(out) >= mtime:
            continue
        packed = packer(data)
        if len(packed) < len(data):
            with open(out, 'wb') as f:
                f.write(packed)
        elif os.path.exists(out):
            os.remove(out)


if __name__ == '__main__':
    main()
