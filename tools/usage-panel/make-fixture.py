#!/usr/bin/env python3
"""Writes a fixture home for usage-panel and the by-hand checks: a week of priced agent turns
(two projects, two models, a few sessions), ending now, under DIR/.claude/projects, and an
advice.md. Usage: make-fixture.py DIR"""
import datetime
import json
import os
import sys

root = sys.argv[1]
now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
for project, model in (("-work-alpha", "claude-opus-4-8"), ("-work-beta", "claude-haiku-4-5")):
    folder = os.path.join(root, ".claude", "projects", project)
    os.makedirs(folder, exist_ok=True)
    for day in range(7):
        session = f"{project[6:]}-{day}"
        with open(os.path.join(folder, session + ".jsonl"), "w") as out:
            for turn in range(6 + day):
                at = now - datetime.timedelta(days=day, minutes=10 * (30 - turn))
                line = {
                    "type": "assistant",
                    "timestamp": at.strftime("%Y-%m-%dT%H:%M:%S.000Z"),
                    "requestId": f"req_{session}_{turn}",
                    "sessionId": session,
                    "cwd": "/work/" + project[6:],
                    "message": {
                        "id": f"msg_{session}_{turn}",
                        "model": model,
                        "content": [{"type": "text", "text": "ok"}],
                        "usage": {"input_tokens": 1200, "output_tokens": 800 + 40 * turn,
                                  "cache_read_input_tokens": 20000, "cache_creation_input_tokens": 1500},
                    },
                }
                out.write(json.dumps(line) + "\n")
with open(os.path.join(root, "advice.md"), "w") as out:
    out.write("Overall fine.\n\n### Shorter sessions\n\nLong sessions cost 3× per turn.\n")
