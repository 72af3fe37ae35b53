#!/usr/bin/env python3
"""Serves the usage tests' fixtures on 127.0.0.1 as both usage hosts, offline, so that a person
sees "13%" and "10/500" in the app or in tools/usage-poll:

    tests/app/usage/stub_server.py [PORT] [--weekly PERCENT --weekly-reset-days DAYS] [--advice FILE]

(port 8765 by default), then point "messagesApi.baseURL" and "cursorWeb.baseURL" at
http://127.0.0.1:PORT (for instance with tools/usage-poll --vendor-base ... --cursor-base ...).
With --weekly the weekly reading is that percent, resetting that many days from now; with
--advice, POST /v1/messages answers with the file's markdown, as the usage advisor is answered.
Each request is printed, and for /v1/messages the model it asked for."""
import argparse
import datetime
import http.server
import json
import sys

OPTIONS = argparse.Namespace(weekly=40.0, weekly_reset_days=None, advice=None)

CURSOR_USAGE = {"startOfMonth": "2026-01-31T00:00:00.000Z",
                "gpt-4": {"numRequests": 10, "maxRequestUsage": 500}, "other": {"numRequests": 3}}
CURSOR_SPEND = {"totalCostCents": 1234}


def vendor_usage():
    resets = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(hours=3, minutes=30)
    stamp = resets.strftime("%Y-%m-%dT%H:%M:%S.250Z")
    weekly = {"kind": "weekly_all", "percent": OPTIONS.weekly}
    if OPTIONS.weekly_reset_days is not None:
        weekly_reset = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(days=OPTIONS.weekly_reset_days)
        weekly["resets_at"] = weekly_reset.strftime("%Y-%m-%dT%H:%M:%S.000Z")
    return {"limits": [{"kind": "session", "percent": 12.5, "resets_at": stamp}, weekly]}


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
        body = self.rfile.read(length)
        if self.path == "/api/dashboard/get-aggregated-usage-events":
            return self.answer(CURSOR_SPEND)
        if self.path == "/v1/messages" and OPTIONS.advice:
            model = json.loads(body or b"{}").get("model", "")
            sys.stdout.write("model %s\n" % model)
            sys.stdout.flush()
            with open(OPTIONS.advice, encoding="utf-8") as advice:
                text = advice.read()
            return self.answer({"type": "message", "role": "assistant", "model": model,
                                "content": [{"type": "text", "text": text}]})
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
    parser = argparse.ArgumentParser()
    parser.add_argument("port", nargs="?", type=int, default=8765)
    parser.add_argument("--weekly", type=float, default=40.0)
    parser.add_argument("--weekly-reset-days", type=float)
    parser.add_argument("--advice")
    OPTIONS = parser.parse_args()
    http.server.ThreadingHTTPServer(("127.0.0.1", OPTIONS.port), Handler).serve_forever()
