#!/usr/bin/env python3
"""Serves the browser build's site on 127.0.0.1, as a host should serve it:

    serve_site.py FOLDER [PORT]      (8080; 0: a free one, as printed)

Each file in its brotli (.br) or gzip (.gz) form, where the folder has one
and the browser accepts it (Content-Encoding, and Vary: Accept-Encoding for
any cache between); a file whose name carries its content's hash
("page.0123456789ab.js") as never changing, every other file (the page
itself) to be asked for again at each start.
"""
import http.server
import os
import re
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
    '.woff2': 'font/woff2',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
    '.txt': 'text/plain; charset=utf-8',
}
HASHED = re.compile(r'\.[0-9a-f]{12}\.[A-Za-z0-9]+$')
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted_encodings(header):
    """The codings of an Accept-Encoding header with their weights."""
    weights = {}
    for part in header.split(','):
        coding, *params = [p.strip() for p in part.lower().split(';')]
        weight = 1.0
        for p in params:
            if p.startswith('q='):
                try:
                    weight = float(p[2:])
                except ValueError:
                    weight = 0.0
        if coding:
            weights[coding] = weight
    return weights


class SiteHandler(http.server.BaseHTTPRequestHandler):
    root = '.'

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)

    def answer(self, with_body):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if name.endswith('/'):
            name += 'index.html'
        parts = [p for p in name.split('/') if p]
        path = os.path.join(self.root, *parts) if parts and '..' not in parts and '\0' not in name else ''
        if not path or not os.path.isfile(path):
            self.send_error(404)
            return
        weights = accepted_encodings(self.headers.get('Accept-Encoding', ''))
        encoding, body_path = None, path
        for coding, suffix in ENCODINGS:
            if weights.get(coding, weights.get('*', 0.0)) > 0 and os.path.isfile(path + suffix):
                encoding, body_path = coding, path + suffix
                break
        with open(body_path, 'rb') as f:
            body = f.read()
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(path)[1], 'application/octet-stream'))
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Cache-Control', 'public, max-age=31536000, immutable' if HASHED.search(path) else 'no-cache')
        self.send_header('Vary', 'Accept-Encoding')
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.end_headers()
        if with_body:
            self.wfile.write(body)


def main():
    SiteHandler.root = os.path.abspath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), SiteHandler)
    print(f'Plovenka on http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C ends the server)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
