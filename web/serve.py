"""Serves the web build as a real host should (scripts/web.sh serve): the .br or .gz
beside a file when the browser takes it, with the file's own type, and every file
revalidated (its name carries no version; the service worker keeps the offline copy).
    python3 web/serve.py <build-web folder> [port]
"""
import http.server
import os
import sys

TYPES = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json',
         '.data': 'application/octet-stream', '.html': 'text/html; charset=utf-8', '.css': 'text/css'}


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        accepted = self.headers.get('Accept-Encoding', '')
        for suffix, encoding in (('.br', 'br'), ('.gz', 'gzip')):
            if encoding in accepted and os.path.isfile(path + suffix):
                return self._send(path, path + suffix, encoding)
        return super().send_head()

    def _send(self, path, packed, encoding):
        stat = os.stat(packed)
        if self.headers.get('If-Modified-Since') == self.date_time_string(int(stat.st_mtime)):
            self.send_response(304)
            self.end_headers()
            return None
        f = open(packed, 'rb')
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(path)[1], self.guess_type(path)))
        self.send_header('Content-Encoding', encoding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(stat.st_size))
        self.send_header('Last-Modified', self.date_time_string(int(stat.st_mtime)))
        self.end_headers()
        return f


if __name__ == '__main__':
    root = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    Handler.extensions_map.update(TYPES)
    handler = lambda *a, **k: Handler(*a, directory=root, **k)
    http.server.ThreadingHTTPServer(('127.0.0.1', port), handler).serve_forever()
