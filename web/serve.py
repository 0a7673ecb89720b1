#!/usr/bin/env python3
"""Serves the web build's page on 127.0.0.1 only. With --results DIR it also keeps what a scripted
page sends back (PUT results/NAME: its screenshots, dumps and "quit") in DIR, so a test can read
them. Names are plain file names; anything else is refused. With --request-log FILE every path the
page asks for is appended to FILE, one a line (a test reads which data packages a page fetched).
With --hold NAME a request for the page file NAME waits until the results folder holds a file
"release-NAME" (a test changes the page while that download is under way), at most a minute.
   serve.py PAGE_DIR [--port N] [--results DIR] [--request-log FILE] [--hold NAME]
"""
import argparse
import functools
import http.server
import os
import re
import sys
import threading
import time

SAFE_NAME = re.compile(r"^[A-Za-z0-9_.-]{1,100}$")
MAX_RESULT_BYTES = 64 * 1024 * 1024
HOLD_LIMIT_SECONDS = 60


class Handler(http.server.SimpleHTTPRequestHandler):
    results = None
    request_log = None
    request_log_lock = threading.Lock()

    hold = None

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if self.request_log:
            with self.request_log_lock, open(self.request_log, "a") as f:
                f.write(path + "\n")
        if self.hold and self.results and path == "/" + self.hold:
            release = os.path.join(self.results, "release-" + self.hold)
            deadline = time.monotonic() + HOLD_LIMIT_SECONDS
            while not os.path.exists(release) and time.monotonic() < deadline:
                time.sleep(0.05)
        super().do_GET()

    def end_headers(self):
        # A reloaded page must see a new build, never a cached old one.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_PUT(self):
        prefix = "/results/"
        name = self.path[len(prefix):] if self.path.startswith(prefix) else ""
        length = int(self.headers.get("Content-Length") or 0)
        if not self.results or not SAFE_NAME.match(name) or name.startswith(".") or length > MAX_RESULT_BYTES:
            self.send_error(403)
            return
        body = self.rfile.read(length)
        path = os.path.join(self.results, name)
        with open(path + ".part", "wb") as f:
            f.write(body)
        os.replace(path + ".part", path)
        self.send_response(204)
        self.end_headers()

    def log_message(self, fmt, *args):
        if os.environ.get("VARNETIDE_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--results")
    parser.add_argument("--request-log")
    parser.add_argument("--hold")
    args = parser.parse_args()
    if args.results:
        os.makedirs(args.results, exist_ok=True)
    Handler.results = args.results
    Handler.request_log = args.request_log
    if args.hold and not SAFE_NAME.match(args.hold):
        parser.error("--hold takes a plain file name")
    Handler.hold = args.hold
    handler = functools.partial(Handler, directory=args.page)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/index.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
