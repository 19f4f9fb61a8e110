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

With --tcp the peer is also the remote-copy server (tcp=PORT): one account
from ROOT/account.json ({"email", "password", "confirmed", "code", "datain"}),
kept backups in ROOT/kept/ID (remark in ROOT/kept/ID.obs, moment in
ROOT/kept/ID.when as a day number). Faults from ROOT/tcp_faults.json:
  never_admit, refuse, close_after_request, stall_with_pongs, no_pong,
  short_length, oversize_piece, hostile_name, wrong_sizes, drop_answer: true
"""
import argparse
import json
import os
import socket
import ssl
import struct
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


# ---- the remote-copy server

def u32(v):
    return struct.pack("<I", v)


def packet(pid, payload=b""):
    return u32(8 + len(payload)) + u32(pid) + payload


def tcp_faults():
    try:
        with open(os.path.join(args.root, "tcp_faults.json"), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def read_string(data, pos):
    kind = data[pos]
    if kind == 6:
        n = data[pos + 1]
        return data[pos + 2:pos + 2 + n].decode("latin-1"), pos + 2 + n
    n = struct.unpack("<I", data[pos + 1:pos + 5])[0]
    return data[pos + 5:pos + 5 + n].decode("utf-8", "replace"), pos + 5 + n


def stoc_dbf(rows):
    """A small dBase III table: IDSTOC N(10), DATAORA N(18,10), OBS C(120)."""
    fields = [(b"IDSTOC", b"N", 10, 0), (b"DATAORA", b"N", 18, 10), (b"OBS", b"C", 120, 0)]
    reclen = 1 + sum(f[2] for f in fields)
    head = bytearray(32)
    head[0] = 3
    head[1:4] = bytes([124, 3, 25])
    head[4:8] = struct.pack("<I", len(rows))
    head[8:10] = struct.pack("<H", 32 + 32 * len(fields) + 1)
    head[10:12] = struct.pack("<H", reclen)
    head[29] = 0xC8
    out = bytes(head)
    for name, kind, size, dec in fields:
        d = bytearray(32)
        d[0:len(name)] = name
        d[11] = kind[0]
        d[16] = size
        d[17] = dec
        out += bytes(d)
    out += b"\r"
    for ident, when, obs in rows:
        rec = b" " + str(ident).rjust(10).encode() + ("%.10f" % when).rjust(18).encode()
        rec += obs.encode("cp1250", "replace")[:120].ljust(120)
        out += rec
    return out + b"\x1a"


def kept_rows():
    d = os.path.join(args.root, "kept")
    rows = []
    if os.path.isdir(d):
        for name in sorted(os.listdir(d)):
            if name.isdigit():
                base = os.path.join(d, name)
                obs = open(base + ".obs", encoding="utf-8").read() if os.path.exists(base + ".obs") else "***"
                when = float(open(base + ".when").read()) if os.path.exists(base + ".when") else 45376.7083333333
                rows.append((int(name), when, obs))
    return rows


def answer_for(request, faults):
    head, _, body = request.partition(b"/END\r\n")
    lines = head.decode("cp1250", "replace").split("\r\n")
    acc = json.load(open(os.path.join(args.root, "account.json"), encoding="utf-8"))
    out, attach = [], []
    attached = []
    pos = 0
    for ln in lines:
        if ln.startswith("#ATTACH "):
            name, size = ln[8:].rsplit(" : ", 1)
            attached.append((name, body[pos:pos + int(size)]))
            pos += int(size)
    for ln in lines:
        cmd, _, value = ln.partition(" ")
        if cmd == "/INFO":
            out.append("/CODCONF " + ("DA" if acc.get("confirmed") else "NO"))
            out.append("/DATAIN " + acc.get("datain", "25.03.2024"))
        elif cmd == "/CHECKCOD":
            if value == acc.get("code"):
                acc["confirmed"] = True
                json.dump(acc, open(os.path.join(args.root, "account.json"), "w", encoding="utf-8"))
        elif cmd == "/EMAIL_PASS":
            out.append("/MSG_DLG Parola a fost trimisa pe e-mail.")
        elif cmd == "/SET_PASS":
            acc["password"] = value
            json.dump(acc, open(os.path.join(args.root, "account.json"), "w", encoding="utf-8"))
            out.append("/MSG_DLG Parola a fost schimbata.")
        elif cmd == "/PUT_FILE":
            d = os.path.join(args.root, "kept")
            os.makedirs(d, exist_ok=True)
            ids = [int(n) for n in os.listdir(d) if n.isdigit()]
            ident = str(max(ids + [0]) + 1)
            for name, data in attached:
                open(os.path.join(d, ident), "wb").write(data)
            open(os.path.join(d, ident + ".obs"), "w", encoding="utf-8").write(value)
            out.append("/MSG_DLG Salvarea a fost primita.")
        elif cmd == "/GET_STOC":
            attach.append(("Stoc.dbf", stoc_dbf(kept_rows())))
        elif cmd == "/GET_FILE":
            f = os.path.join(args.root, "kept", value)
            if value.isdigit() and os.path.exists(f):
                attach.append((value, open(f, "rb").read()))
        elif cmd == "/DEL":
            f = os.path.join(args.root, "kept", value)
            if value.isdigit() and os.path.exists(f):
                os.remove(f)
    if faults.get("hostile_name"):
        attach = [("../evadat", b"x" * 10)]
    text = "\r\n".join(out)
    if text:
        text += "\r\n"
    data = b""
    for name, blob in attach:
        size = len(blob) + (5 if faults.get("wrong_sizes") else 0)
        text += "#ATTACH %s : %d\r\n" % (name, size)
        data += blob
    return text.encode("cp1250", "replace") + b"/END\r\n" + data


def tcp_client(conn):
    faults = tcp_faults()
    buf = b""
    incoming = None
    got = b""
    outgoing = None
    sent = 0
    admitted = False
    wrong_password = False

    def send(pid, payload=b""):
        log({"kind": "tcp-out", "id": pid, "len": 8 + len(payload)})
        conn.sendall(packet(pid, payload))

    def next_piece():
        nonlocal sent
        piece = outgoing[sent:sent + 65535]
        if faults.get("oversize_piece"):
            piece = outgoing + b"xx"
        sent += len(piece)
        send(19, piece)

    try:
        send(12)
        while True:
            data = conn.recv(65536)
            if not data:
                return
            buf += data
            while len(buf) >= 8:
                length, pid = struct.unpack("<II", buf[:8])
                if len(buf) < length:
                    break
                payload, buf = buf[8:length], buf[length:]
                log({"kind": "tcp-in", "id": pid, "len": length})
                if pid == 9:
                    if not faults.get("no_pong"):
                        send(10)
                elif pid == 11:
                    user, p = read_string(payload, 0)
                    room, p = read_string(payload, p)
                    acc = json.load(open(os.path.join(args.root, "account.json"), encoding="utf-8"))
                    log({"kind": "identity", "user": user, "room": room})
                    if faults.get("never_admit"):
                        continue
                    if faults.get("refuse"):
                        send(17)
                        return
                    admitted = True
                    send(18)
                    wrong_password = user != "101" + acc["email"] or room[:40].rstrip() != acc["password"]
                elif pid == 2 and admitted:
                    incoming = struct.unpack("<I", payload[:4])[0]
                    got = b""
                    send(5)
                elif pid == 19 and incoming is not None:
                    got += payload
                    if len(got) < incoming:
                        send(1)
                    else:
                        send(20)
                        if faults.get("close_after_request"):
                            return
                        if faults.get("stall_with_pongs"):
                            incoming = None
                            continue
                        if wrong_password:
                            outgoing = b"/PASS NO\r\n/END\r\n"
                        else:
                            outgoing = answer_for(got, faults)
                        incoming = None
                        sent = 0
                        if faults.get("short_length"):
                            conn.sendall(u32(4) + u32(2))
                            continue
                        send(2, u32(len(outgoing)) + b'"trimit"')
                        if faults.get("drop_answer"):
                            # Half of the first piece, then the line drops.
                            conn.sendall(packet(19, outgoing[:65535])[: 8 + len(outgoing[:65535]) // 2])
                            return
                elif pid in (5, 1) and outgoing is not None:
                    if sent < len(outgoing):
                        next_piece()
                elif pid == 20:
                    return
    except OSError:
        pass
    finally:
        conn.close()


def tcp_listener(sock):
    while True:
        try:
            conn, _ = sock.accept()
        except OSError:
            return
        threading.Thread(target=tcp_client, args=(conn,), daemon=True).start()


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
    p.add_argument("--tcp", action="store_true")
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
    if args.tcp:
        tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        tcp.bind(("127.0.0.1", 0))
        tcp.listen(8)
        threading.Thread(target=tcp_listener, args=(tcp,), daemon=True).start()
        print("tcp=%d" % tcp.getsockname()[1], flush=True)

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
