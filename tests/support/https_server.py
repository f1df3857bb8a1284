#!/usr/bin/env python3
"""A local HTTP or HTTPS server for the tests, on 127.0.0.1.

Modes:
  answers  serves canned answers from a JSON map of "path?query" to
           {"status": 200, "reason": "OK", "body": "text", "headers": {...}}
           (without "reason" the standard text of the status is sent; a
           header given as null is left out; with "trickle_ms" the body
           goes out one byte at a time, each after that pause);
           an address not in the map gets 404 "Not Found" with an empty body.
  silent   accepts connections and then sends nothing, ever.
  garbage  reads the request's head (after the TLS handshake, with a
           certificate) and answers with bytes that are not HTTP at all,
           then closes the connection.
  unaccepting
           listens but never accepts: its queue of waiting connections is
           kept full, so the system drops every further connection attempt
           unanswered, as an address that swallows them does.

The server listens on a free port and writes "LISTENING <port>" to standard
output. Every request is appended to the log file (one JSON object a line:
method, path, headers) before its answer is sent.

It stops by itself when its standard input closes (the test that started it
ended, however it ended), when its parent process goes away, or after
--lifetime seconds.
"""

import argparse
import http.server
import json
import os
import select
import socket
import socketserver
import ssl
import sys
import threading
import time


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", choices=["answers", "silent", "garbage", "unaccepting"], default="answers")
    p.add_argument("--answers", help="JSON file of canned answers")
    p.add_argument("--cert", help="server certificate (PEM); without it the server speaks plain HTTP")
    p.add_argument("--key", help="server private key (PEM)")
    p.add_argument("--log", help="file to which every request is appended")
    p.add_argument("--lifetime", type=float, default=600.0)
    return p.parse_args()


def start_watchdog(lifetime):
    parent = os.getppid()
    deadline = time.monotonic() + lifetime

    def stdin_closed():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        except OSError:
            pass
        os._exit(0)

    def parent_gone():
        while time.monotonic() < deadline and os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=stdin_closed, daemon=True).start()
    threading.Thread(target=parent_gone, daemon=True).start()


def make_tls_context(args):
    if not args.cert:
        return None
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    ctx.load_cert_chain(args.cert, args.key)
    return ctx


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, tls, answers, log_file):
        self.tls = tls
        self.answers = answers
        self.log_file = log_file
        self.log_lock = threading.Lock()
        super().__init__(("127.0.0.1", 0), Handler)

    def finish_request(self, request, client_address):
        # The TLS handshake runs in the request's own thread, so that a client
        # that stalls in it holds up nobody else.
        request.settimeout(30)
        if self.tls is not None:
            try:
                request = self.tls.wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError):
                return  # the client refused our certificate, or went away
        super().finish_request(request, client_address)

    def log_request_line(self, entry):
        if not self.log_file:
            return
        with self.log_lock, open(self.log_file, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.server.log_request_line(
            {"method": self.command, "path": self.path, "headers": {k: v for k, v in self.headers.items()}}
        )
        answer = self.server.answers.get(self.path, {"status": 404, "reason": "Not Found", "body": ""})
        body = answer.get("body", "").encode("utf-8")
        # The reason as given, also an empty one; without one the standard text.
        self.send_response_only(int(answer.get("status", 200)), answer.get("reason"))
        # An answer's headers replace the usual ones; a null value leaves the
        # header out (no Content-Length: the body ends when the connection does).
        headers = {
            "Content-Type": "application/json; charset=utf-8",
            "Content-Length": str(len(body)),
            "Connection": "close",
        }
        headers.update(answer.get("headers", {}))
        for name, value in headers.items():
            if value is not None:
                self.send_header(name, value)
        self.end_headers()
        pause = float(answer.get("trickle_ms", 0)) / 1000.0
        if pause > 0:
            # One byte at a time, each after a pause: a slow but live server.
            self.wfile.flush()
            for i in range(len(body)):
                time.sleep(pause)
                self.wfile.write(body[i : i + 1])
                self.wfile.flush()
        else:
            self.wfile.write(body)
        self.close_connection = True

    def log_message(self, format, *args):
        pass  # the log file records the requests; keep the test output clean


def serve_silent():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print("LISTENING %d" % listener.getsockname()[1], flush=True)
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)  # kept open, never read from or written to


def serve_garbage(tls):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print("LISTENING %d" % listener.getsockname()[1], flush=True)

    def answer(connection):
        try:
            connection.settimeout(30)
            if tls is not None:
                connection = tls.wrap_socket(connection, server_side=True)
            request = b""
            while b"\r\n\r\n" not in request:
                chunk = connection.recv(4096)
                if not chunk:
                    break
                request += chunk
            connection.sendall(b"\x16\x03garbage, not an answer\r\n" * 4)
        except (ssl.SSLError, OSError):
            pass
        finally:
            connection.close()

    while True:
        connection, _ = listener.accept()
        threading.Thread(target=answer, args=(connection,), daemon=True).start()


def serve_unaccepting():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    address = listener.getsockname()
    # With a backlog of 0 one finished connection fills the queue; the
    # second attempt shows that the next ones go unanswered.
    fillers = []
    for _ in range(2):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setblocking(False)
        s.connect_ex(address)
        fillers.append(s)
    # The first has connected (the queue is full) once it can be written to.
    select.select([], [fillers[0]], [], 60)
    print("LISTENING %d" % address[1], flush=True)
    while True:
        time.sleep(3600)


def main():
    args = parse_args()
    start_watchdog(args.lifetime)
    if args.mode == "silent":
        serve_silent()
        return
    if args.mode == "garbage":
        serve_garbage(make_tls_context(args))
        return
    if args.mode == "unaccepting":
        serve_unaccepting()
        return
    answers = {}
    if args.answers:
        with open(args.answers, encoding="utf-8") as f:
            answers = json.load(f)
    server = Server(make_tls_context(args), answers, args.log)
    print("LISTENING %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
