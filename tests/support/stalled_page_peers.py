# Strangers on the network that ask a server for its public page and never read the answer, to
# hold its places: every INTERVAL seconds a round of PER connections from each of the next ROUND
# source addresses (taken in turn from the list, so each round comes from new ones while the list
# lasts). Each connection has a tiny receive buffer and the segment size of a 1500-byte network,
# as a peer on Wi-Fi would, so the server's kernel takes in only the start of the answer; it sends
# "GET /" once and is never read. Prints "held S" once every connection of the first round has
# the start of its answer waiting unread or was closed unanswered, S being the first kind ("not
# held" after 60 s without), then "round N" as each later round is sent. Every socket is kept
# until the input closes.
#
# Usage: stalled_page_peers.py HOST PORT PER ROUND INTERVAL SOURCE...
import fcntl
import socket
import struct
import sys
import termios
import threading
import time

host, port, per, per_round, interval = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
sources = sys.argv[6:]
kept = []


def stalled(source):
    conn = socket.socket()
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1)
    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_MAXSEG, 1460)
    conn.bind((source, 0))
    conn.settimeout(10)
    try:
        conn.connect((host, port))
        conn.sendall(b"GET / HTTP/1.1\r\nHost: phone\r\n\r\n")
    except OSError:
        pass
    kept.append(conn)
    return conn


def unread(conn):
    """The bytes received on `conn` and not read."""
    try:
        return struct.unpack("i", fcntl.ioctl(conn, termios.FIONREAD, b"\0\0\0\0"))[0]
    except OSError:
        return 0


def state(conn):
    """'stalled' once the answer began, 'closed' when the server closed without one, else 'waiting'."""
    if unread(conn) > 0:
        return "stalled"
    try:
        return "closed" if conn.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT) == b"" else "stalled"
    except BlockingIOError:
        return "waiting"
    except OSError:
        return "closed"


def send_round(number):
    chosen = [sources[(number * per_round + k) % len(sources)] for k in range(per_round)]
    return [stalled(source) for source in chosen for _ in range(per)]


first = send_round(0)
deadline = time.monotonic() + 60
states = [state(conn) for conn in first]
while "waiting" in states and time.monotonic() < deadline:
    time.sleep(0.05)
    states = [state(conn) for conn in first]
print("not held" if "waiting" in states else "held %d" % states.count("stalled"), flush=True)

ending = threading.Event()
threading.Thread(target=lambda: (sys.stdin.read(), ending.set()), daemon=True).start()
number = 0
while not ending.wait(interval):
    number += 1
    send_round(number)
    print("round %d" % number, flush=True)
