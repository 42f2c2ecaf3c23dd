"""An HTTP and an HTTPS web service on 127.0.0.1 for the HTTP client's tests.

Usage: http_stub.py FOLDER. Makes a test authority in FOLDER, then prints
"HTTP_PORT HTTPS_PORT CA_FILE" on one line and serves until killed.

Paths: /echo answers 200 with "METHOD PATH?QUERY HOST\\nBODY"; /size/N
answers N bytes in uneven pieces; /status/N answers status N; /to?URL answers
302 to URL (its body holds a decoy HREF to another host); /chain/N answers
302 to /chain/N-1, and /chain/0 answers 200; /slow waits 3 s first. A
request in proxy form ("GET http://...") without a Proxy-Authorization
header gets 407. Each request is appended to FOLDER/requests.log.
"""
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse

import test_ca

FOLDER = sys.argv[1]
LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        step = 1000  # pieces that do not line up with a reader's buffer
        for at in range(0, len(body), step):
            self.wfile.write(body[at:at + step])
            self.wfile.flush()

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        with LOCK, open(os.path.join(FOLDER, "requests.log"), "a") as log:
            log.write("%s %s %s\n" % (self.command, self.headers.get("Host"), self.path))
        target = self.path
        if target.startswith("http://"):
            if "Proxy-Authorization" not in self.headers:
                self.answer(407, b"proxy", [("Proxy-Authenticate", 'Basic realm="stub"')])
                return
            target = urllib.parse.urlsplit(target)._replace(scheme="", netloc="").geturl()
        path, _, query = target.partition("?")
        if path == "/echo":
            text = "%s %s %s\n" % (self.command, target, self.headers.get("Host"))
            self.answer(200, text.encode() + body)
        elif path.startswith("/size/"):
            n = int(path[6:])
            self.answer(200, bytes((i * 7 + 3) % 256 for i in range(n)))
        elif path.startswith("/status/"):
            code = int(path[8:])
            self.answer(code, ("status %d" % code).encode())
        elif path == "/to":
            decoy = b'<a HREF="http://decoy.invalid/elsewhere">moved</a>'
            self.answer(302, decoy, [("Location", urllib.parse.unquote(query))])
        elif path.startswith("/chain/"):
            n = int(path[7:])
            if n == 0:
                self.answer(200, b"end of chain")
            else:
                self.answer(302, b"", [("Location", "/chain/%d" % (n - 1))])
        elif path == "/slow":
            time.sleep(3)
            self.answer(200, b"late")
        else:
            self.answer(404, b"no such path")

    do_GET = do_POST = do_PUT = handle_any


def main():
    ca, cert, key = test_ca.make(FOLDER)
    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    for server in (plain, secure):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(plain.server_address[1], secure.server_address[1], ca, flush=True)
    threading.Event().wait()


main()
