#!/usr/bin/env python3
"""A local stand-in for the maker's servers, for tests only.

Listens on 127.0.0.1 (ports chosen by the system) and prints them:
  https=PORT   files of --root over HTTPS with the test's certificate
  plain=PORT   a plain listener that only records that someone connected
Every request is logged to --log as one JSON line (path, query, headers).
Ends when its stdin closes or after --lifetime seconds, whichever is first.

Faults come from ROOT/faults.json: {"/path": {"fault": ..., ...}} with
  drop_after N       announce the whole body, send N bytes, close
  short N            announce N bytes more than the body holds
  slow_headers S     wait S seconds before answering
  stall_after N      send N bytes, then wait S ("seconds") with the line open
  status CODE        answer with that status (the body as usual)
  redirect URL       answer 302 to URL
The update list is served for /demo/UpList.php from ROOT/UpList.txt.
"""
import argparse
import json
import os
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

args = None
log_lock = threading.Lock()


def log(entry):
    with log_lock:
        with open(args.log, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")


def faults():
    try:
        with open(os.path.join(args.root, "faults.json"), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def do_GET(self):
        parts = urlsplit(self.path)
        log({"kind": "https", "path": parts.path, "query": parts.query,
             "headers": {k: v for k, v in self.headers.items()}})
        f = faults().get(parts.path, {})
        if "slow_headers" in f:
            time.sleep(float(f["slow_headers"]))
        if "redirect" in f:
            self.send_response(302)
            self.send_header("Location", f["redirect"])
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            return
        name = "UpList.txt" if parts.path == "/demo/UpList.php" else parts.path.lstrip("/")
        full = os.path.abspath(os.path.join(args.root, name))
        if not full.startswith(os.path.abspath(args.root) + os.sep) or not os.path.isfile(full):
            body = b"<!DOCTYPE html><html><body>404</body></html>"
            self.send_response(404)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            return
        with open(full, "rb") as fh:
            body = fh.read()
        self.send_response(int(f.get("status", 200)))
        announced = len(body) + int(f.get("short", 0))
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(announced))
        self.send_header("Connection", "close")
        self.end_headers()
        if "drop_after" in f:
            self.wfile.write(body[: int(f["drop_after"])])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if "stall_after" in f:
            self.wfile.write(body[: int(f["stall_after"])])
            self.wfile.flush()
            time.sleep(float(f.get("seconds", 5)))
            self.close_connection = True
            return
        self.wfile.write(body)
        self.close_connection = True


def plain_listener(sock):
    while True:
        try:
            conn, _ = sock.accept()
        except OSError:
            return
        log({"kind": "plain"})
        conn.close()


def main():
    global args
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--lifetime", type=float, default=120)
    args = p.parse_args()

    httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    httpd.daemon_threads = True
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.cert, args.key)
    httpd.socket = ctx.wrap_socket(httpd.socket, server_side=True)
    plain = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    plain.bind(("127.0.0.1", 0))
    plain.listen(8)
    threading.Thread(target=plain_listener, args=(plain,), daemon=True).start()
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    print("https=%d" % httpd.server_address[1], flush=True)
    print("plain=%d" % plain.getsockname()[1], flush=True)

    def watch_stdin():
        try:
            sys.stdin.read()
        finally:
            os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    time.sleep(args.lifetime)
    os._exit(0)


if __name__ == "__main__":
    main()
