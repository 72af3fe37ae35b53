#!/usr/bin/env python3
"""Seeds the home that scripts/screenshots.sh photographs: a few days of agent transcripts, the
activity log of the day so far, and the screens the agent stand-in shows in its cards.

Every date is reckoned back from one instant (--now, seconds since 1970, UTC), the one the walk runs
the app at, so that the same instant makes the same pictures.

Usage: screenshots_home.py --home HOME --repo REPO --screens FOLDER --now SECONDS
Prints the session ids of the cockpit's two agents, "api" and "docs", on one line.
"""

import argparse
import json
import os
import uuid
from datetime import datetime, timezone

API = "3f2b8c1e-6d4a-4e7b-9c15-2a8e7d9f4b61"
DOCS = "8a41d6f2-0b3c-4f9e-a7d5-c61e2b9f0a37"

# The sessions of the days before: (days back, start hour, folder under the home, title, model,
# turns, minutes between turns). The cockpit's own two follow, today.
EARLIER = [
    (3, 9.2, "src/shop-web", "Checkout retries and timeouts", "claude-sonnet-4-6", 14, 9),
    (3, 13.6, "src/demo", "Parse the config file once", "claude-opus-4-7", 9, 12),
    (2, 10.1, "src/infra", "Nightly backup job", "claude-sonnet-4-6", 18, 7),
    (2, 14.4, "src/shop-web", "Cart page keyboard support", "claude-sonnet-4-6", 11, 10),
    (1, 9.5, "src/demo", "Release notes for 0.4", "claude-opus-4-7", 7, 15),
    (1, 11.0, "src/infra", "Alert on full disks", "claude-sonnet-4-6", 16, 8),
    (1, 15.2, "src/shop-web", "Flaky payment test", "claude-opus-4-7", 12, 9),
    (0, 8.9, "src/infra", "Rotate the staging keys", "claude-sonnet-4-6", 8, 6),
]

PROMPTS = [
    "Run the tests and tell me what fails",
    "Read the module first, then propose a plan",
    "Go ahead with the plan",
    "Add a test for the empty input",
    "The build warns about an unused variable, fix it",
    "Keep the old behaviour behind a flag",
    "Write a short commit message for this",
    "Check the error path when the file is missing",
]
REPLIES = [
    "I'll read the code around it first.",
    "The tests pass except one: the parser drops the last line when it has no line feed.",
    "Done: the loop now keeps a line without its final line feed, and a test covers it.",
    "Here is the plan: split the reader from the parser, then cache the parsed file.",
    "Fixed the warning; the build is clean now.",
]
TOOLS = [
    ("Bash", {"command": "cmake --build build -j 8", "description": "Build the project"}),
    ("Read", {"file_path": "src/config.cpp"}),
    ("Edit", {"file_path": "src/config.cpp", "old_string": "parse()", "new_string": "parseOnce()"}),
    ("Bash", {"command": "ctest --test-dir build --output-on-failure", "description": "Run the tests"}),
]


def iso(seconds):
    return datetime.fromtimestamp(seconds, timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.%f")[:-3] + "Z"


def day_start(now, days_back):
    midnight = datetime.fromtimestamp(now, timezone.utc).replace(hour=0, minute=0, second=0, microsecond=0)
    return midnight.timestamp() - days_back * 86400


class Transcript:
    """One session's transcript: user prompts, assistant turns with their token usage, tool calls."""

    def __init__(self, home, cwd, session_id, model, title=None):
        folder = os.path.join(home, ".claude/projects", cwd.replace("/", "-").replace(".", "-"))
        os.makedirs(folder, exist_ok=True)
        self.path = os.path.join(folder, session_id + ".jsonl")
        self.cwd, self.session_id, self.model = cwd, session_id, model
        self.lines, self.parent, self.serial, self.last = [], None, 0, 0
        if title:
            self.lines.append({"type": "ai-title", "aiTitle": title, "sessionId": session_id})

    def _record(self, kind, at, message, **extra):
        self.serial += 1
        record = {"parentUuid": self.parent, "isSidechain": False, "userType": "external", "cwd": self.cwd,
                  "sessionId": self.session_id, "version": "2.1.4", "gitBranch": "main", "type": kind,
                  "message": message, "uuid": str(uuid.uuid5(uuid.NAMESPACE_URL, f"{self.session_id}/{self.serial}")),
                  "timestamp": iso(at)}
        record.update(extra)
        self.parent = record["uuid"]
        self.lines.append(record)
        self.last = max(self.last, at)

    def turn(self, at, index):
        """A prompt and the agent's answer to it: a tool call, its result and a closing text."""
        self._record("user", at, {"role": "user", "content": PROMPTS[index % len(PROMPTS)]})
        tool, tool_input = TOOLS[index % len(TOOLS)]
        context = 18000 + 2600 * index
        steps = [
            ({"type": "tool_use", "id": f"toolu_{self.serial:04d}", "name": tool, "input": tool_input}, 9, 180),
            ({"type": "text", "text": REPLIES[index % len(REPLIES)]}, 41, 420 + 37 * (index % 5)),
        ]
        for step, (content, delay, output) in enumerate(steps):
            usage = {"input_tokens": 6, "cache_creation_input_tokens": 2400 + 90 * (index % 7),
                     "cache_read_input_tokens": context + 1500 * step, "output_tokens": output,
                     "service_tier": "standard"}
            message = {"id": f"msg_{self.session_id[:8]}_{self.serial:04d}", "type": "message", "role": "assistant",
                       "model": self.model, "content": [content], "stop_reason": "end_turn" if step else "tool_use",
                       "usage": usage}
            self._record("assistant", at + delay, message, requestId=f"req_{self.serial:04d}")
            if step == 0:
                result = {"type": "tool_result", "tool_use_id": content["id"], "content": "ok"}
                self._record("user", at + delay + 4, {"role": "user", "content": [result]})

    def write(self):
        with open(self.path, "w", encoding="utf-8") as out:
            for line in self.lines:
                out.write(json.dumps(line, separators=(",", ":")) + "\n")
        os.utime(self.path, (self.last, self.last))


class ActivityLog:
    """The app's activity records (one JSON line each, dates in seconds) of the seeded days."""

    def __init__(self, home):
        self.folder = os.path.join(home, ".ambrel/activity")
        os.makedirs(self.folder, exist_ok=True)
        self.records = []

    def add(self, kind, **fields):
        self.records.append(dict({"v": 1, "k": kind}, **fields))

    def phases(self, session_id, pid, cwd, spells):
        """A cockpit session's phase changes: (start, phase, source) spells, then its end."""
        for at, phase, source in spells[:-1]:
            self.add("p", at=at, sid=session_id, pid=pid, cwd=cwd, ph=phase, src=source)
        self.add("end", at=spells[-1][0], sid=session_id)

    def write(self):
        months = {}
        for record in self.records:
            at = record.get("at", record.get("from"))
            months.setdefault(datetime.fromtimestamp(at, timezone.utc).strftime("%Y-%m"), []).append(record)
        for month, records in months.items():
            records.sort(key=lambda r: r.get("at", r.get("from")))
            with open(os.path.join(self.folder, month + ".jsonl"), "w", encoding="utf-8") as out:
                for record in records:
                    out.write(json.dumps(record, separators=(",", ":")) + "\n")


def working_day(log, start, end, now):
    """Heartbeats while the app ran, the cockpit window's states, a lunch break the machine slept."""
    lunch = (start + 3.5 * 3600, start + 4.25 * 3600)
    at = start
    while at < min(end, now - 30):
        if not lunch[0] <= at < lunch[1]:
            log.add("hb", at=at)
        at += 60
    log.add("gap", **{"from": lunch[0], "to": lunch[1], "why": "sleep"})
    for offset, state in [(0, "focus"), (1.2, "open"), (2.0, "focus"), (5.1, "closed"), (5.6, "focus"), (9.5, "closed")]:
        if start + offset * 3600 < now:
            log.add("ck", at=start + offset * 3600, st=state)


def spells_for(start, turns, minutes):
    """Alternating work and waiting: each turn works for part of its interval, then hands off."""
    spells = []
    for turn in range(turns):
        at = start + turn * minutes * 60
        spells.append((at, "working", "tempo"))
        spells.append((at + minutes * 60 * (0.55 + 0.1 * (turn % 3)), "handoff", "stop"))
    spells.append((start + turns * minutes * 60, "handoff", "stop"))
    return spells


def seed(home, repo, screens, now):
    log = ActivityLog(home)
    for days_back in range(3, -1, -1):
        start = day_start(now, days_back) + 8.75 * 3600
        working_day(log, start, start + 9.5 * 3600, now)

    pid = 41000
    for index, (days_back, hour, folder, title, model, turns, minutes) in enumerate(EARLIER):
        session_id = str(uuid.uuid5(uuid.NAMESPACE_URL, f"ambrel-shots/{index}"))
        cwd = os.path.join(home, folder)
        start = day_start(now, days_back) + hour * 3600
        transcript = Transcript(home, cwd, session_id, model, title)
        for turn in range(turns):
            transcript.turn(start + turn * minutes * 60, turn)
        transcript.write()
        pid += 17
        log.phases(session_id, pid, cwd, spells_for(start, turns, minutes))

    # The cockpit's agents: "api" since the morning, "docs" since the early afternoon; both stop
    # half a minute before the instant, when the app that recorded them was last running.
    for session_id, start, turns, minutes, model in [
        (API, day_start(now, 0) + 9.4 * 3600, 22, 14, "claude-opus-4-7"),
        (DOCS, day_start(now, 0) + 13.3 * 3600, 9, 13, "claude-sonnet-4-6"),
    ]:
        transcript = Transcript(home, repo, session_id, model)
        turn = 0
        while turn < turns and start + turn * minutes * 60 < now - 120:
            transcript.turn(start + turn * minutes * 60, turn)
            turn += 1
        transcript.write()
        pid += 17
        spells = [s for s in spells_for(start, turn, minutes) if s[0] < now - 30] + [(now - 30, "handoff", "stop")]
        log.phases(session_id, pid, repo, spells)
        for turn_index in range(2, turn, 5):  # a permission asked now and then, answered a minute later
            at = start + turn_index * minutes * 60 + 20
            log.add("dec", at=at, sid=session_id, open=True, tool="Bash")
            log.add("dec", at=at + 70, sid=session_id, open=False)

    # An agent session run in a terminal of its own, outside the cockpit.
    outside = str(uuid.uuid5(uuid.NAMESPACE_URL, "ambrel-shots/outside"))
    for minute in range(0, 95, 5):
        fields = {"pid": 42311, "cwd": os.path.join(home, "src/infra"), "name": "staging-keys"} if minute == 0 else {}
        log.add("seen", at=day_start(now, 0) + 8.9 * 3600 + minute * 60, sid=outside, **fields)
    log.write()

    write_screens(screens)
    print(API, DOCS)


# What the two agent cards show: an ordinary conversation, as the agent's terminal draws it.
SCREENS = {
    "api": """\x1b[1m> Add retries with backoff to the HTTP client\x1b[0m

\x1b[32m●\x1b[0m I'll read the client first.

\x1b[32m●\x1b[0m Read(src/http_client.cpp)
  ⎿  Read 184 lines

\x1b[32m●\x1b[0m Update(src/http_client.cpp)
  ⎿  Updated with 23 additions and 4 removals

\x1b[32m●\x1b[0m Bash(ctest --test-dir build -R http)
  ⎿  100% tests passed, 0 failed out of 12

\x1b[32m●\x1b[0m Done: a request that fails with 502, 503 or
  a timeout is tried again up to three times,
  after 200 ms, 400 ms, then 800 ms. The new
  test RetriesWithBackoff covers the waits.

\x1b[2m──────────────────────────────────────────────\x1b[0m
> \x1b[7m \x1b[0m
\x1b[2m──────────────────────────────────────────────\x1b[0m
  \x1b[2m? for shortcuts\x1b[0m""",
    "docs": """\x1b[1m> Write the README section on configuration\x1b[0m

\x1b[32m●\x1b[0m Read(src/config.cpp)
  ⎿  Read 96 lines

\x1b[32m●\x1b[0m Write(docs/configuration.md)
  ⎿  Wrote 41 lines to docs/configuration.md

\x1b[32m●\x1b[0m The section names each key of config.toml,
  its default and an example; README.md
  links to it.

\x1b[2m──────────────────────────────────────────────\x1b[0m
> \x1b[7m \x1b[0m
\x1b[2m──────────────────────────────────────────────\x1b[0m
  \x1b[2m? for shortcuts\x1b[0m""",
}


def write_screens(folder):
    os.makedirs(folder, exist_ok=True)
    for name, text in SCREENS.items():
        with open(os.path.join(folder, name + ".txt"), "w", encoding="utf-8") as out:
            out.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--home", required=True)
    parser.add_argument("--repo", required=True)
    parser.add_argument("--screens", required=True)
    parser.add_argument("--now", type=float, required=True)
    args = parser.parse_args()
    seed(args.home, args.repo, args.screens, args.now)


if __name__ == "__main__":
    main()
