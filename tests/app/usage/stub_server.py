#!/usr/bin/env python3
"""Serves the usage tests' fixtures on 127.0.0.1 as both usage hosts, offline, so that a person
sees "13%" and "10/500" in the app or in tools/usage-poll:

    tests/app/usage/stub_server.py [PORT]     (default 8765)

It also answers the Messages API's POST /v1/messages with "pong" (the settings window's model test).

then point "messagesApi.baseURL" and "cursorWeb.baseURL" at http://127.0.0.1:PORT (for instance
with tools/usage-poll --vendor-base ... --cursor-base ...). Each request is printed."""
import datetime
import http.server
import json
import sys

CURSOR_USAGE = {"startOfMonth": "2026-01-31T00:00:00.000Z",
                "gpt-4": {"numRequests": 10, "maxRequestUsage": 500}, "other": {"numRequests": 3}}
CURSOR_SPEND = {"totalCostCents": 1234}


def vendor_usage():
    resets = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(hours=3, minutes=30)
    stamp = resets.strftime("%Y-%m-%dT%H:%M:%S.250Z")
    return {"limits": [{"kind": "session", "percent": 12.5, "resets_at": stamp},
                       {"kind": "weekly_all", "percent": 40}]}


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, body):
        data = json.dumps(body).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        if self.path == "/api/oauth/usage":
            return self.answer(vendor_usage())
        if self.path.startswith("/api/usage"):
            return self.answer(CURSOR_USAGE)
        self.send_error(404)

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.rfile.read(length)
        if self.path == "/api/dashboard/get-aggregated-usage-events":
            return self.answer(CURSOR_SPEND)
        if self.path == "/v1/messages":
            return self.answer({"content": [{"type": "text", "text": "pong"}]})
        self.send_error(404)

    def log_message(self, fmt, *args):
        # Which credential came, never its value.
        sent = []
        if (self.headers.get("Authorization") or "").startswith("Bearer "):
            sent.append("bearer")
        if self.headers.get("Cookie"):
            sent.append("cookie")
        sys.stdout.write("%s %s %s\n" % (self.command, self.path, ",".join(sent)))
        sys.stdout.flush()


if __name__ == "__main__":
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8765
    http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
