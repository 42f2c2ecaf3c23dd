"""An electronic payments service over HTTPS on 127.0.0.1 for the
electronic payments tests.

Usage: payment_service_stub.py FOLDER. Makes a test authority in FOLDER,
prints "HTTPS_PORT CA_FILE" on one line and serves until killed. Every
request body is appended, percent-decoded, as one line to
FOLDER/requests.log.

The payee's name (key "name=", or "last_name=" for an individual) picks
the answer (any other name is accepted):
  PAYOK     accepted, with a reference and an approval code
  REFUSE    declined (R02, account closed)
  BROKEN    the service's own fault E90
  NOSTATUS  an answer with no status line
  ECHO      the name echoed inside a value before a declining status line
  SILENT    an empty answer
  SLOW      before answering (accepted), tries to take the company file's
            write lock; FOLDER/company.path names the file and
            FOLDER/lock.log gets "free" or "held"
"""
import http.server
import os
import sqlite3
import ssl
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "services", "stand_ins"))
import test_ca  # noqa: E402

FOLDER = sys.argv[1]
LOCK = threading.Lock()

ANSWERS = {
    "PAYOK": "status=A\r\nreference=EP-{request}\r\napproval=OK{request}\r\n",
    "REFUSE": "status=D\nerror_code=R02\nerror_text=Account closed\n",
    "BROKEN": "status=E\nerror_code=E90\nerror_text=Service unavailable\n",
    "NOSTATUS": "<html>Bad gateway</html>",
    "ECHO": "message=name=x status=A approval=1\nstatus=D\nerror_code=R03\nerror_text=Echo\n",
    "SILENT": "",
}


def write_lock_check():
    with open(os.path.join(FOLDER, "company.path")) as f:
        path = f.read().strip()
    state = "free"
    try:
        db = sqlite3.connect(path, timeout=0)
        db.execute("BEGIN IMMEDIATE")
        db.execute("ROLLBACK")
        db.close()
    except sqlite3.OperationalError:
        state = "held"
    with open(os.path.join(FOLDER, "lock.log"), "a") as log:
        log.write(state + "\n")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("latin-1") if length else ""
        fields = urllib.parse.parse_qs(body, keep_blank_values=True)
        with LOCK, open(os.path.join(FOLDER, "requests.log"), "a") as log:
            log.write("%s %s\n" % (self.path, urllib.parse.unquote(body)))
        name = (fields.get("name") or fields.get("last_name") or [""])[0]
        request = (fields.get("request") or [""])[0]
        if name == "SLOW":
            write_lock_check()
            answer = ANSWERS["PAYOK"]
        else:
            answer = ANSWERS.get(name, ANSWERS["PAYOK"])
        data = answer.replace("{request}", request).encode("latin-1")
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


def main():
    ca, cert, key = test_ca.make(FOLDER)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("%d %s" % (server.server_address[1], ca), flush=True)
    server.serve_forever()


main()
