#!/usr/bin/env python3
"""Serves the browser build's site on 127.0.0.1 as a static host should serve it.

    serve-web.py FOLDER [PORT]     (PORT 0: a free port; the first line printed names it)

A file with a precompressed copy beside it (FILE.br, FILE.gz, made by the build)
goes out as that copy when the browser accepts its encoding, brotli first, with
Content-Encoding naming it, the original file's Content-Type (application/wasm
for the game's code, so the browser compiles it while it downloads) and Vary:
Accept-Encoding, so that caches between keep the copies apart. Everything else
goes out as it is.
"""
import email.utils
import http.server
import os
import sys

CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The codings of an Accept-Encoding header that are not refused with q=0."""
    accepted = set()
    for item in header.split(","):
        name, _, parameters = item.strip().partition(";")
        quality = parameters.strip()
        if quality.startswith("q="):
            try:
                if float(quality[2:]) == 0:
                    continue
            except ValueError:
                continue
        accepted.add(name.strip().lower())
    return accepted


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        content_type = CONTENT_TYPES.get(os.path.splitext(path)[1], "application/octet-stream")
        accepted = accepted_encodings(self.headers.get("Accept-Encoding", ""))
        encoding = None
        for name, suffix in ENCODINGS:
            if (name in accepted or "*" in accepted) and os.path.isfile(path + suffix):
                encoding, path = name, path + suffix
                break
        has_copies = encoding or any(os.path.isfile(path + suffix) for _, suffix in ENCODINGS)
        file = open(path, "rb")
        status = os.fstat(file.fileno())
        modified = email.utils.formatdate(status.st_mtime, usegmt=True)
        # The site changes with every build: the browser asks each time whether its copy is
        # still the one served (a new game in the page asks for every file again).
        unchanged = self.headers.get("If-Modified-Since") == modified
        self.send_response(304 if unchanged else 200)
        self.send_header("Content-Type", content_type)
        self.send_header("Last-Modified", modified)
        self.send_header("Cache-Control", "no-cache")
        if has_copies:
            self.send_header("Vary", "Accept-Encoding")
        if unchanged:
            self.end_headers()
            file.close()
            return None
        self.send_header("Content-Length", str(status.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        return file

    def log_message(self, format, *args):
        pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    folder = os.path.abspath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080

    def handler(*args, **kwargs):
        return SiteHandler(*args, directory=folder, **kwargs)

    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
