"""A small SMTP server on 127.0.0.1 for the mail sender's tests, built on
Python's socket and ssl.

Usage: smtp_stub.py FOLDER tls|plain. The tls server offers STARTTLS (with a
test authority made in FOLDER) and takes AUTH and MAIL only after it; the
plain server offers no STARTTLS. AUTH PLAIN and LOGIN know user "clerk"
(password "open sesame 1"). Each message taken is written to
FOLDER/message-N.eml, each command's name appended to FOLDER/commands.log
(never a password). Prints "PORT CA_FILE" on one line and serves until
killed.
"""
import base64
import os
import socket
import ssl
import sys
import threading

import test_ca

FOLDER, MODE = sys.argv[1], sys.argv[2]
USER, PASSWORD = "clerk", "open sesame 1"
LOCK = threading.Lock()
COUNT = [0]


def log(name):
    with LOCK, open(os.path.join(FOLDER, "commands.log"), "a") as f:
        f.write(name + "\n")


class Session:
    def __init__(self, conn, context):
        self.conn, self.context = conn, context
        self.reader = conn.makefile("rb")
        self.secure = False

    def reply(self, text):
        self.conn.sendall((text + "\r\n").encode())

    def line(self):
        raw = self.reader.readline()
        if not raw:
            raise EOFError
        return raw.decode("latin-1").rstrip("\r\n")

    def check(self, user, password):
        return user == USER and password == PASSWORD

    def auth(self, words):
        if MODE == "tls" and not self.secure:
            return self.reply("530 Must issue a STARTTLS command first")
        mechanism = words[1].upper() if len(words) > 1 else ""
        if mechanism == "PLAIN":
            if len(words) > 2:
                data = words[2]
            else:
                self.reply("334 ")
                data = self.line()
            parts = base64.b64decode(data).decode().split("\0")
            ok = len(parts) == 3 and self.check(parts[1], parts[2])
        elif mechanism == "LOGIN":
            self.reply("334 VXNlcm5hbWU6")
            user = base64.b64decode(self.line()).decode()
            self.reply("334 UGFzc3dvcmQ6")
            ok = self.check(user, base64.b64decode(self.line()).decode())
        else:
            return self.reply("504 Unknown mechanism")
        self.reply("235 Authenticated" if ok else "535 Authentication failed")

    def data(self):
        self.reply("354 End with <CRLF>.<CRLF>")
        lines = []
        while True:
            raw = self.reader.readline()
            if raw in (b".\r\n", b".\n", b""):
                break
            lines.append(raw[1:] if raw.startswith(b"..") else raw)
        with LOCK:
            COUNT[0] += 1
            name = os.path.join(FOLDER, "message-%d.eml" % COUNT[0])
        with open(name, "wb") as f:
            f.write(b"".join(lines))
        self.reply("250 Taken")

    def run(self):
        self.reply("220 stub ESMTP")
        while True:
            words = self.line().split(" ")
            name = words[0].upper()
            log(name)
            if name in ("EHLO", "HELO"):
                offers = ["stub"]
                if MODE == "tls" and not self.secure:
                    offers.append("STARTTLS")
                else:
                    offers.append("AUTH PLAIN LOGIN")
                for offer in offers[:-1]:
                    self.reply("250-" + offer)
                self.reply("250 " + offers[-1])
            elif name == "STARTTLS" and MODE == "tls" and not self.secure:
                self.reply("220 Go ahead")
                self.conn = self.context.wrap_socket(self.conn, server_side=True)
                self.reader = self.conn.makefile("rb")
                self.secure = True
            elif name == "AUTH":
                self.auth(words)
            elif name in ("MAIL", "RCPT"):
                if MODE == "tls" and not self.secure:
                    self.reply("530 Must issue a STARTTLS command first")
                else:
                    self.reply("250 OK")
            elif name == "DATA":
                self.data()
            elif name == "QUIT":
                self.reply("221 Bye")
                return
            elif name in ("RSET", "NOOP"):
                self.reply("250 OK")
            else:
                self.reply("502 Not known")


def serve(listener, context):
    while True:
        conn, _ = listener.accept()

        def one(c=conn):
            try:
                Session(c, context).run()
            except (EOFError, OSError, ssl.SSLError, ValueError):
                pass
            finally:
                c.close()

        threading.Thread(target=one, daemon=True).start()


def main():
    ca, cert, key = test_ca.make(FOLDER)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], ca, flush=True)
    serve(listener, context)


main()
