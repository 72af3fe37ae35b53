#!/usr/bin/env python3
# settings_rule_writer.py SETTINGS STOP [LEAST_MS MOST_MS]: stands in for the agent keeping its
# settings file while pawlet installs into it. Every few milliseconds (LEAST_MS to MOST_MS at random,
# 1 to 20 by default) it reads SETTINGS, appends
# the allow rule "Bash(echo rule-N)" (N counting from 1) and replaces the file whole (a temporary
# file renamed over it), until the file STOP exists; then prints N, the number of rules it wrote.
# A file it cannot parse (never expected) ends it with status 1.
import json
import os
import random
import sys
import time

settings, stop = sys.argv[1], sys.argv[2]
least_ms, most_ms = (float(sys.argv[3]), float(sys.argv[4])) if len(sys.argv) > 4 else (1.0, 20.0)
written = 0
while not os.path.exists(stop):
    with open(settings, encoding="utf-8") as f:
        try:
            data = json.load(f)
        except ValueError as e:
            print("unparsable settings:", e, file=sys.stderr)
            sys.exit(1)
    written += 1
    data.setdefault("permissions", {}).setdefault("allow", []).append("Bash(echo rule-%d)" % written)
    temporary = "%s.writer-%d" % (settings, os.getpid())
    with open(temporary, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=2)
    os.replace(temporary, settings)
    time.sleep(random.uniform(least_ms, most_ms) / 1000)
print(written, flush=True)
