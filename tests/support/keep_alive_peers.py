# Peers that browse a server's public page as keep-alive clients do: from each source address,
# PER connections, each sending "GET /" every INTERVAL seconds on the connection it holds. A
# connection the server closed is opened again for the next request; a request that got no answer
# is sent once more on a new connection at once, as browsers retry. Prints "held"
# once every connection had its first answer, and at the end, when its input closes,
# "answered A failed F" over all requests.
#
# Usage: keep_alive_peers.py HOST PORT PER INTERVAL SOURCE...
import socket
import sys
import threading
import time

host, port, per, interval = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
sources = sys.argv[5:]
stopping = threading.Event()
lock = threading.Lock()
counts = {"answered": 0, "failed": 0}
first_answers = threading.Semaphore(0)


def read_answer(conn):
    """The status and whether the server keeps the connection; (0, False) without a whole answer."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return 0, False
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    fields = {k.strip().lower(): v.strip() for k, _, v in (line.partition(":") for line in lines[1:])}
    length = int(fields.get("content-length", "0"))
    while len(body) < length:
        chunk = conn.recv(65536)
        if not chunk:
            return 0, False
        body += chunk
    return int(lines[0].split(" ")[1]), fields.get("connection", "").lower() != "close"


def connect(source):
    conn = socket.socket()
    conn.bind((source, 0))
    conn.settimeout(10)
    conn.connect((host, port))
    return conn


def exchange(conn, source, retry=True):
    """One GET / on the held connection or a new one; the status and the connection to keep."""
    try:
        if conn is None:
            conn = connect(source)
        conn.sendall(b"GET / HTTP/1.1\r\nHost: phone\r\n\r\n")
        status, keep = read_answer(conn)
    except OSError:
        status, keep = 0, False
    if status == 0 and retry:
        if conn is not None:
            conn.close()
        return exchange(None, source, False)
    if not keep:
        if conn is not None:
            conn.close()
        conn = None
    return status, conn


def worker(source):
    conn, first, due = None, True, time.monotonic()
    while not stopping.is_set():
        status, conn = exchange(conn, source)
        with lock:
            counts["answered" if status == 200 else "failed"] += 1
        if first:
            first_answers.release()
            first = False
        due += interval
        stopping.wait(max(0.0, due - time.monotonic()))
    if conn is not None:
        conn.close()


threads = [threading.Thread(target=worker, args=(s,), daemon=True) for s in sources for _ in range(per)]
for thread in threads:
    thread.start()
for _ in threads:
    first_answers.acquire()
print("held", flush=True)
sys.stdin.read()
stopping.set()
for thread in threads:
    thread.join(15)
print("answered %d failed %d" % (counts["answered"], counts["failed"]), flush=True)
