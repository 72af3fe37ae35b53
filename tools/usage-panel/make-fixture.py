#!/usr/bin/env python3
"""Writes a fixture home for usage-panel and the by-hand checks: a week of priced agent turns
(two projects, two models, a few sessions), ending now, and three closed days over six more
projects and three models, under DIR/.claude/projects; a reading.json (weekly 60 %) and an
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
models = ("claude-opus-4-8", "claude-sonnet-5", "claude-haiku-4-5")
for index in range(6):
    project = f"-work-site{index}"
    folder = os.path.join(root, ".claude", "projects", project)
    os.makedirs(folder, exist_ok=True)
    for day in (1, 2, 3):
        session = f"site{index}-{day}"
        with open(os.path.join(folder, session + ".jsonl"), "w") as out:
            for turn in range(2 + 6 - index):
                at = now - datetime.timedelta(days=day, hours=2, minutes=5 * turn)
                line = {
                    "type": "assistant",
                    "timestamp": at.strftime("%Y-%m-%dT%H:%M:%S.000Z"),
                    "requestId": f"req_{session}_{turn}",
                    "sessionId": session,
                    "cwd": "/work/" + project[6:],
                    "message": {
                        "id": f"msg_{session}_{turn}",
                        "model": models[turn % 3],
                        "content": [{"type": "text", "text": "ok"}],
                        "usage": {"input_tokens": 900, "output_tokens": 600,
                                  "cache_read_input_tokens": 40000, "cache_creation_input_tokens": 800},
                    },
                }
                out.write(json.dumps(line) + "\n")
with open(os.path.join(root, "reading.json"), "w") as out:
    json.dump({"session": 42, "weekly": 60}, out)
with open(os.path.join(root, "advice.md"), "w") as out:
    out.write("Overall fine.\n\n### Shorter sessions\n\nLong sessions cost 3× per turn.\n")
