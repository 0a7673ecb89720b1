"""A small client of Chromium's DevTools protocol for the page check: it evaluates JavaScript in the
page and sends it mouse input, over the browser's WebSocket on 127.0.0.1 (the standard library has
no WebSocket client, and the check installs nothing). One page, one connection, text frames only.
"""
import base64
import json
import os
import socket
import struct
import time
import urllib.request

CONNECT_TIMEOUT_SECONDS = 30
POLL_SECONDS = 0.1


class DevTools:
    def __init__(self, profile):
        """Connects to the page of the Chromium started with --remote-debugging-port=0 and this
        --user-data-dir (the browser writes its port into the profile)."""
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.monotonic() + CONNECT_TIMEOUT_SECONDS
        # The check talks to the browser on the loopback only, never through a proxy.
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        page = None
        while page is None:
            if time.monotonic() > deadline:
                raise RuntimeError(f"no DevTools page in {profile}")
            try:
                port = int(open(port_file).read().split()[0])
                targets = json.load(opener.open(f"http://127.0.0.1:{port}/json/list", timeout=5))
                page = next((t for t in targets if t.get("type") == "page"), None)
            except (OSError, ValueError, IndexError):
                pass
            if page is None:
                time.sleep(POLL_SECONDS)
        path = page["webSocketDebuggerUrl"].split(f"127.0.0.1:{port}", 1)[1]
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=CONNECT_TIMEOUT_SECONDS)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self._fill()
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise RuntimeError(f"DevTools refused the connection: {head[:200]!r}")
        self.next_id = 0

    def close(self):
        self.sock.close()

    def _fill(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise ConnectionError("DevTools closed the connection")
        self.buffer += chunk

    def _read(self, count):
        while len(self.buffer) < count:
            self._fill()
        out, self.buffer = self.buffer[:count], self.buffer[count:]
        return out

    def _send(self, opcode, payload):
        # A client's frames are masked; the length takes one, two or eight bytes.
        mask = os.urandom(4)
        n = len(payload)
        if n < 126:
            header = struct.pack(">BB", 0x80 | opcode, 0x80 | n)
        elif n < 65536:
            header = struct.pack(">BBH", 0x80 | opcode, 0x80 | 126, n)
        else:
            header = struct.pack(">BBQ", 0x80 | opcode, 0x80 | 127, n)
        body = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + body)

    def _receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            n = second & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            mask = self._read(4) if second & 0x80 else None
            payload = self._read(n)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            opcode = first & 0x0F
            if opcode == 8:
                raise ConnectionError("DevTools closed the connection")
            if opcode == 9:
                self._send(10, payload)
                continue
            if opcode in (0, 1, 2):
                message += payload
                if first & 0x80:
                    return message.decode("utf-8", "replace")

    def call(self, method, **params):
        """Sends one command and returns its result; events that come first are skipped."""
        self.next_id += 1
        ident = self.next_id
        self._send(1, json.dumps({"id": ident, "method": method, "params": params}).encode())
        while True:
            reply = json.loads(self._receive())
            if reply.get("id") == ident:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (promises are awaited)."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise RuntimeError(f"the page threw on {expression[:80]!r}: "
                               f"{details.get('exception', {}).get('description', details.get('text'))}")
        return result.get("result", {}).get("value")

    def wait_for(self, expression, what, timeout_seconds):
        """Polls `expression` until it is truthy and returns its value; fails naming `what`."""
        deadline = time.monotonic() + timeout_seconds
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise RuntimeError(f"timed out after {timeout_seconds} s waiting for {what}")
            time.sleep(POLL_SECONDS)

    def click(self, x, y):
        """A left click at (x, y) CSS pixels of the page: a real user gesture to the browser."""
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)
