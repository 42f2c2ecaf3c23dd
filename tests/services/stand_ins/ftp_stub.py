"""A small FTP server on 127.0.0.1 for the FTP client's tests, over explicit
TLS ("AUTH TLS", protected data) or plain, built on Python's socket and ssl.

Usage: ftp_stub.py FOLDER tls|plain. Serves FOLDER/root to user "clerk"
(password "open sesame 1"), makes a test authority in FOLDER for TLS, prints
"PORT CA_FILE" on one line and serves until killed. The plain server knows
no AUTH. Every command's name is appended to FOLDER/commands.log; passwords
are never written.

Commands: AUTH PBSZ PROT USER PASS PWD CWD TYPE SIZE EPSV PASV EPRT PORT
NLST RETR DELE NOOP QUIT.
"""
import os
import socket
import ssl
import sys
import threading

import test_ca

FOLDER, MODE = sys.argv[1], sys.argv[2]
ROOT = os.path.join(FOLDER, "root")
USER, PASSWORD = "clerk", "open sesame 1"
LOCK = threading.Lock()


def log(name):
    with LOCK, open(os.path.join(FOLDER, "commands.log"), "a") as f:
        f.write(name + "\n")


class Session:
    def __init__(self, conn, context):
        self.conn, self.context = conn, context
        self.reader = conn.makefile("rb")
        self.user, self.logged_on, self.protect = None, False, False
        self.passive, self.active = None, None
        self.cwd = "/"

    def reply(self, text):
        self.conn.sendall((text + "\r\n").encode())

    def local(self, path):
        virtual = path if path.startswith("/") else self.cwd.rstrip("/") + "/" + path
        full = os.path.realpath(os.path.join(ROOT, virtual.lstrip("/")))
        return full if full == ROOT or full.startswith(ROOT + os.sep) else None

    def open_data(self):
        if self.passive is not None:
            self.passive.settimeout(10)
            data, _ = self.passive.accept()
            self.passive.close()
            self.passive = None
        else:
            data = socket.create_connection(self.active, timeout=10)
        if self.protect:
            data = self.context.wrap_socket(data, server_side=True)
        return data

    def send_data(self, payload):
        self.reply("150 Opening data connection.")
        data = self.open_data()
        data.sendall(payload)
        if isinstance(data, ssl.SSLSocket):
            try:
                data = data.unwrap()
            except (ssl.SSLError, OSError):
                pass
        data.close()
        self.reply("226 Transfer complete.")

    def run(self):
        self.reply("220 Test FTP stand-in ready.")
        while True:
            line = self.reader.readline()
            if not line:
                return
            command, _, argument = line.decode("latin-1").rstrip("\r\n").partition(" ")
            command = command.upper()
            log(command)
            if not self.handle(command, argument):
                return

    def handle(self, command, argument):
        if command == "QUIT":
            self.reply("221 Goodbye.")
            return False
        if command == "AUTH" and self.context is not None:
            self.reply("234 Proceed with TLS.")
            self.conn = self.context.wrap_socket(self.conn, server_side=True)
            self.reader = self.conn.makefile("rb")
        elif command == "USER":
            self.user = argument
            self.reply("331 Password required.")
        elif command == "PASS":
            self.logged_on = self.user == USER and argument == PASSWORD
            self.reply("230 Logged on." if self.logged_on else "530 Log-on incorrect.")
        elif command in ("PBSZ", "NOOP", "TYPE"):
            self.reply("200 OK.")
        elif command == "PROT":
            self.protect = argument.upper() == "P"
            self.reply("200 Protection set.")
        elif not self.logged_on:
            self.reply("530 Log on first.")
        elif command == "PWD":
            self.reply('257 "%s" is the current folder.' % self.cwd)
        elif command == "CWD":
            path = self.local(argument)
            if path and os.path.isdir(path):
                self.cwd = "/" if path == ROOT else "/" + os.path.relpath(path, ROOT)
                self.reply("250 OK.")
            else:
                self.reply("550 No such folder.")
        elif command == "SIZE":
            path = self.local(argument)
            ok = path and os.path.isfile(path)
            self.reply("213 %d" % os.path.getsize(path) if ok else "550 No such file.")
        elif command in ("EPSV", "PASV"):
            self.passive = socket.socket()
            self.passive.bind(("127.0.0.1", 0))
            self.passive.listen(1)
            port = self.passive.getsockname()[1]
            if command == "EPSV":
                self.reply("229 Entering Extended Passive Mode (|||%d|)" % port)
            else:
                self.reply("227 Entering Passive Mode (127,0,0,1,%d,%d)" % (port >> 8, port & 255))
        elif command == "EPRT":
            parts = argument.split(argument[0])
            self.active, self.passive = (parts[2], int(parts[3])), None
            self.reply("200 Active connection set.")
        elif command == "PORT":
            numbers = [int(n) for n in argument.split(",")]
            self.active, self.passive = (".".join(map(str, numbers[:4])), numbers[4] * 256 + numbers[5]), None
            self.reply("200 Active connection set.")
        elif command == "NLST":
            path = self.local(argument or ".")
            if not path or not os.path.isdir(path):
                self.reply("550 No such folder.")
            else:
                names = sorted(os.listdir(path))
                self.send_data("".join(n + "\r\n" for n in names).encode("latin-1", "replace"))
        elif command == "RETR":
            path = self.local(argument)
            if not path or not os.path.isfile(path):
                self.reply("550 No such file.")
            else:
                with open(path, "rb") as f:
                    self.send_data(f.read())
        elif command == "DELE":
            path = self.local(argument)
            if path and os.path.isfile(path):
                os.remove(path)
                self.reply("250 Deleted.")
            else:
                self.reply("550 No such file.")
        else:
            self.reply("502 Not implemented.")
        return True


def serve(conn, context):
    try:
        Session(conn, context).run()
    except (OSError, ssl.SSLError, ValueError, IndexError):
        pass
    finally:
        conn.close()


def main():
    os.makedirs(ROOT, exist_ok=True)
    context, ca = None, "-"
    if MODE == "tls":
        ca, cert, key = test_ca.make(FOLDER)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], ca, flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, context), daemon=True).start()


main()
