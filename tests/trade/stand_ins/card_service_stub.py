"""A card-processing service over HTTPS on 127.0.0.1 for the card payment
tests.

Usage: card_service_stub.py FOLDER. Makes a test authority in FOLDER, prints
"HTTPS_PORT CA_FILE" on one line and serves until killed. Every request
body is appended, percent-decoded, as one line to FOLDER/requests.log.

The name on the card (key "card_name=") picks the answer:
  APPROVE    approved, with a reference, an approval code and address check 33
  DECLINE    declined (error U05)
  FAULT      the service's own fault E90
  LOWER      error e90 (not a service fault)
  MALFORMED  an answer with no status line
  ECHO       the name echoed inside a value before a declining status line
  EMPTY      an empty answer
  SLOW       before answering (approved), tries to take the company file's
             write lock; FOLDER/company.path names the file and
             FOLDER/lock.log gets "free" or "held"
  KEEP       approved like APPROVE, with the approval code NOVOID
  OPENPAY    declined with the code that asks for Receive Payments
             ("openpayarwin", in other letter case than the program's)

A void (type 14) names no card: it is refused (error V10) for the charge
approved with NOVOID and approved, with the approval code VD and the
request key, for any other.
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
    "APPROVE": "status=A\r\nreference=REF-{request}\r\napproval=AP1234\r\navs=33Y\r\n",
    "DECLINE": "status=D\nerror_code=U05\nerror_text=Do not honor\n",
    "FAULT": "status=E\nerror_code=E90\nerror_text=Service unavailable\n",
    "LOWER": "status=E\nerror_code=e90\nerror_text=Card type not accepted\n",
    "MALFORMED": "<html>Bad gateway</html>",
    "ECHO": "message=card_name=x status=A approval=1\nstatus=D\nerror_code=U51\nerror_text=Echo\n",
    "EMPTY": "",
    "KEEP": "status=A\nreference=REF-{request}\napproval=NOVOID\n",
    "OPENPAY": "status=D\nerror_code=openpayarwin\nerror_text=Take the payment in Receive Payments\n",
}
VOID_APPROVED = "status=A\napproval=VD{request}\n"
VOID_REFUSED = "status=D\nerror_code=V10\nerror_text=The charge is settled and can no longer be voided\n"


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
        name = (fields.get("card_name") or [""])[0]
        request = (fields.get("request") or [""])[0]
        if (fields.get("type") or [""])[0] == "14":
            refused = (fields.get("charge_approval") or [""])[0] == "NOVOID"
            answer = VOID_REFUSED if refused else VOID_APPROVED
        elif name == "SLOW":
            write_lock_check()
            answer = ANSWERS["APPROVE"]
        else:
            answer = ANSWERS.get(name, ANSWERS["MALFORMED"])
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
