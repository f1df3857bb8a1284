#!/usr/bin/env python3
"""Print servers that fail, for the tests: on a free port of 127.0.0.1,
whose number is the first line on stdout.

  close            accepts every connection and closes it at once
  500              answers every request with HTTP 500
  late PORT DELAY  passes everything on to 127.0.0.1:PORT, each request
                   DELAY seconds late; prints "request" when one comes

It ends when its standard input closes (the test's end)."""
import socket
import sys
import threading
import time


def pipe(source, target, delay, announce):
    last = 0.0
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            now = time.monotonic()
            # A burst after a pause is a new request.
            if delay and now - last > 0.2:
                if announce:
                    print("request", flush=True)
                time.sleep(delay)
            last = time.monotonic()
            target.sendall(data)
    except OSError:
        pass
    for s in (source, target):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def serve(client, mode, args):
    if mode == "close":
        client.close()
        return
    if mode == "500":
        client.settimeout(10)
        data = b""
        try:
            while b"\r\n\r\n" not in data:
                chunk = client.recv(65536)
                if not chunk:
                    break
                data += chunk
            client.sendall(b"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        except OSError:
            pass
        client.close()
        return
    upstream = socket.create_connection(("127.0.0.1", int(args[0])))
    delay = float(args[1])
    threading.Thread(target=pipe, args=(client, upstream, delay, True), daemon=True).start()
    threading.Thread(target=pipe, args=(upstream, client, 0, False), daemon=True).start()


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(64)
    print(server.getsockname()[1], flush=True)

    def accept():
        while True:
            client, _ = server.accept()
            threading.Thread(target=serve, args=(client, mode, args), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
