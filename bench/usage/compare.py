"""The usage bench: our scanner and ccusage on two generated transcript trees of the same size: one
of 2,000 sessions, which hold tool results of 2-6 MB on one line in about 4 % of them, and one of
more, shorter sessions (BENCH_USAGE_SHORT_SESSIONS, 20,000) with no long lines; and our scanner
again on the first one's turns with those results cut.

Each figure is the median of BENCH_USAGE_RUNS runs (3) from a warm page cache, printed with the
machine's load average. Exits non-zero when the two tools' token totals differ."""
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.abspath(sys.argv[1])
GB = os.environ.get("BENCH_USAGE_GB", "2")
FLAT_GB = os.environ.get("BENCH_USAGE_FLAT_GB", "0.5")
RUNS = int(os.environ.get("BENCH_USAGE_RUNS", "3"))
SHORT_SESSIONS = int(os.environ.get("BENCH_USAGE_SHORT_SESSIONS", "20000"))
SPEED_TARGET = 4.0
CACHE = os.environ.get("BENCH_USAGE_CACHE",
                       os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")), "ambrel-bench-usage"))


def corpus(gib, factor=1, long_results="long", sessions=2000):
    name = f"corpus-{gib}-x{factor}-{long_results}" + ("" if sessions == 2000 else f"-s{sessions}")
    home = os.path.join(CACHE, name)
    if not os.path.exists(os.path.join(home, ".done")):
        shutil.rmtree(home, ignore_errors=True)
        print(f"generating {gib} GiB over {sessions} sessions (results x{factor}, long results {long_results}) in"
              f" {home} ...", flush=True)
        p = subprocess.run([os.path.join(BUILD, "bin", "bench_usage_corpus"), home, str(gib), str(factor), long_results,
                            str(sessions)], check=True, stdout=subprocess.PIPE, text=True)
        with open(os.path.join(home, ".done"), "w") as done:
            done.write(p.stdout)
    return home


def corpus_facts(home):
    """What the generator said of the tree: sessions, bytes and long results written."""
    with open(os.path.join(home, ".done")) as done:
        text = done.read().strip()
    return json.loads(text) if text.startswith("{") else {}


def warm(home):
    """Reads every transcript once, so each run starts from a warm page cache."""
    for d, _, fs in os.walk(os.path.join(home, ".claude")):
        for f in fs:
            with open(os.path.join(d, f), "rb") as transcript:
                while transcript.read(1 << 20):
                    pass


def timed(cmd, env=None):
    """Wall time (s), peak RSS of the child (MB) and its output."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    start = time.monotonic()
    p = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    wall = time.monotonic() - start
    rss = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    if p.returncode != 0:
        sys.stderr.write(p.stderr[-2000:])
        raise SystemExit(f"{cmd[0]} failed with {p.returncode}")
    return wall, (rss if rss > before else before) / 1024.0, p.stdout


def isolated(cmd, env=None):
    """Runs through a fresh python so each child's peak RSS is its own."""
    code = ("import resource,subprocess,sys,time,json;s=time.monotonic();"
            "p=subprocess.run(sys.argv[1:],stdout=subprocess.PIPE,stderr=subprocess.PIPE,text=True);"
            "w=time.monotonic()-s;r=resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss;"
            "sys.stderr.write(p.stderr[-2000:]);"
            "print(json.dumps({'wall':w,'rss':r/1024.0,'rc':p.returncode,'out':p.stdout}))")
    p = subprocess.run([sys.executable, "-c", code] + cmd, env=env, stdout=subprocess.PIPE, text=True, check=True)
    r = json.loads(p.stdout)
    if r["rc"] != 0:
        raise SystemExit(f"{cmd[0]} failed with {r['rc']}")
    return r["wall"], r["rss"], r["out"]


def our_scan(home):
    append_dir = os.path.join(home, ".claude", "projects", "-bench-append")
    append_file = os.path.join(append_dir, "append.jsonl")
    os.makedirs(append_dir, exist_ok=True)
    open(append_file, "w").close()
    try:
        _, rss, out = isolated([os.path.join(BUILD, "bin", "bench_usage"), "scan", home, append_file],
                               env=dict(os.environ, HOME=home))
    finally:
        shutil.rmtree(append_dir, ignore_errors=True)
    phases = {}
    for line in out.splitlines():
        if line.startswith("{"):
            record = json.loads(line)
            phases[record["phase"]] = record
    phases["processRssMb"] = rss
    return phases


def ccusage_available():
    if shutil.which("npm") is None:
        return False
    if os.path.exists(os.path.join(HERE, "node_modules", ".bin", "ccusage")):
        return True
    p = subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=HERE, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    if p.returncode != 0:
        # npm ci refuses a lock without the other platforms' native packages, which the registry
        # here does not carry; install does the same pinned versions from the lock without them.
        p = subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--no-save"], cwd=HERE,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return p.returncode == 0 and os.path.exists(os.path.join(HERE, "node_modules", ".bin", "ccusage"))


def ccusage(home):
    env = dict(os.environ, HOME=home, CLAUDE_CONFIG_DIR=os.path.join(home, ".claude"), LOG_LEVEL="0")
    wall, rss, out = isolated([os.path.join(HERE, "node_modules", ".bin", "ccusage"), "claude", "daily", "--json",
                               "--offline"], env=env)
    totals = json.loads(out)["totals"]
    return wall, rss, totals


def median(values):
    return statistics.median(values)


def load():
    return "load average %.2f %.2f %.2f" % os.getloadavg()


def totals_of(first):
    return {"input": first["input"], "output": first["output"], "cacheCreation": first["cacheCreation"],
            "cacheRead": first["cacheRead"], "total": first["total"]}


def against_reference(home, label, reference):
    """Our scanner and ccusage in turns on one tree (RUNS pairs); prints both and the targets.
    Returns our runs and whether the totals agree."""
    warm(home)
    facts = corpus_facts(home)
    ours, refs = [], []
    for _ in range(RUNS):
        ours.append(our_scan(home))
        if reference:
            refs.append(ccusage(home))
    first = ours[-1]["first"]
    print(f"{label}: {facts.get('sessions', '?')} sessions, {first['filesSeen']} files, "
          f"{facts.get('bytes', 0) / 2**30:.2f} GiB, {facts.get('longResults', '?')} tool results of 2-6 MB on one"
          f" line, {first['turns']} turns")
    print("  our scanner (median of %d):" % RUNS)
    for phase in ("first", "append", "unchanged"):
        wall = median([r[phase]["wallMs"] for r in ours])
        read = ours[-1][phase]["bytesRead"]
        print(f"    {phase:9s} wall {wall:9.2f} ms   bytes read {read:>12d}   turns {ours[-1][phase]['turns']}")
    our_rss = median([r["first"]["peakRssKb"] / 1024.0 for r in ours])
    our_cpu = median([r["first"]["cpuMs"] for r in ours])
    print(f"    first scan processor time {our_cpu:.0f} ms   peak RSS {our_rss:.1f} MB   re-aggregate"
          f" {median([r['reaggregate']['wallMs'] for r in ours]):.2f} ms")
    print("    totals", json.dumps(totals_of(first)))
    if not reference:
        return ours, True
    cc_wall = median([r[0] for r in refs])
    cc_rss = median([r[1] for r in refs])
    t = refs[-1][2]
    cc_totals = {"input": t["inputTokens"], "output": t["outputTokens"], "cacheCreation": t["cacheCreationTokens"],
                 "cacheRead": t["cacheReadTokens"], "total": t["totalTokens"]}
    our_wall = median([r["first"]["wallMs"] for r in ours]) / 1000.0
    ratios = sorted(r[0] / (o["first"]["wallMs"] / 1000.0) for r, o in zip(refs, ours))
    print(f"  ccusage 20.0.24 (median of {RUNS}): wall {cc_wall * 1000:.0f} ms   peak RSS {cc_rss:.1f} MB")
    print("    totals", json.dumps(cc_totals))
    speed = cc_wall / our_wall
    rss_ok = our_rss / cc_rss <= 1 / 3 and our_rss < 200
    print(f"  speed-up {speed:.2f}x (pairs {', '.join(f'{x:.2f}' for x in ratios)}; target {SPEED_TARGET:.0f}x:"
          f" {'met' if speed >= SPEED_TARGET else 'NOT MET'})   RSS ratio {our_rss / cc_rss:.3f} (target <= 0.333)"
          f"   peak RSS {our_rss:.1f} MB (target < 200 MB: {'met' if rss_ok else 'NOT MET'})   {load()}")
    agree = cc_totals == totals_of(first)
    if not agree:
        print("  TOTALS DIFFER")
    return ours, agree


def main():
    home = corpus(GB)
    print(f"machine: {os.cpu_count()} CPUs, {load()} before the runs")
    reference = ccusage_available()
    if not reference:
        print("ccusage: not installed (npm ci failed); totals not compared")
    ours, ok = against_reference(home, f"long lines ({GB} GiB)", reference)
    first = ours[-1]["first"]
    short = corpus(GB, 1, "cut", SHORT_SESSIONS)
    _, short_ok = against_reference(short, f"more, shorter sessions ({GB} GiB)", reference)
    ok = ok and short_ok
    our_rss = median([r["first"]["peakRssKb"] / 1024.0 for r in ours])

    cut = corpus(GB, 1, "cut")
    warm(cut)
    cut_runs = [our_scan(cut) for _ in range(RUNS)]
    if cut_runs[-1]["first"]["total"] != first["total"] or cut_runs[-1]["first"]["turns"] != first["turns"]:
        print("THE CUT CORPUS HOLDS OTHER TURNS")
        ok = False
    long_wall = median([r["first"]["wallMs"] for r in ours])
    cut_wall = median([r["first"]["wallMs"] for r in cut_runs])
    cut_rss = median([r["first"]["peakRssKb"] / 1024.0 for r in cut_runs])
    print(f"long lines: first scan {long_wall:.0f} ms / peak RSS {our_rss:.1f} MB with them, {cut_wall:.0f} ms /"
          f" {cut_rss:.1f} MB with them cut (RSS {(our_rss / cut_rss - 1) * 100:+.1f} %, target within 10 %;"
          f" time {(long_wall / cut_wall - 1) * 100:+.1f} %, target within 25 %)   {load()}")

    flat_base, flat_big = corpus(FLAT_GB, 1), corpus(FLAT_GB, 4)
    rss = {}
    for name, h in (("base", flat_base), ("x4 results", flat_big)):
        warm(h)
        rss[name] = median([our_scan(h)["first"]["peakRssKb"] / 1024.0 for _ in range(RUNS)])
    print(f"flat memory: {FLAT_GB} GiB corpus {rss['base']:.1f} MB, same turns with 4x results {rss['x4 results']:.1f} MB"
          f" ({(rss['x4 results'] / rss['base'] - 1) * 100:+.1f} %, target within 10 %)")

    tailer_dir = os.path.join(CACHE, "tailer")
    walls = []
    for _ in range(RUNS):
        _, _, out = isolated([os.path.join(BUILD, "bin", "bench_usage"), "tailer", tailer_dir],
                             env=dict(os.environ, HOME=tailer_dir))
        for line in out.splitlines():
            r = json.loads(line)
            if r["phase"] == "tailer-append":
                walls.append(r["wallMs"])
    print(f"tailer: one appended line on 20 live 50 MB transcripts {median(walls):.3f} ms (target < 2 ms)")
    _, _, out = isolated([os.path.join(BUILD, "bin", "bench_usage"), "aggregate"])
    print(f"re-aggregating 200,000 turns {json.loads(out)['wallMs']:.2f} ms (target < 50 ms)")
    with tempfile.TemporaryDirectory() as prune_dir:
        p = subprocess.run([os.path.join(BUILD, "bin", "bench_usage"), "prune", prune_dir],
                           stdout=subprocess.PIPE, text=True)
    pruned = json.loads(p.stdout)
    print(f"pruning to the newest {pruned['turns']:,} turns {pruned['wallMs']:.2f} ms, "
          f"{'the newest kept' if pruned['kept'] else 'WRONG TURNS KEPT'}")
    ok = ok and p.returncode == 0
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
