"""What the analytics load and fault runs share: a collector on 127.0.0.1, headless games that send to it,
and the tally of every game's reported events against what the collector stored."""
import collections
import json
import os
import re
import sqlite3
import subprocess
import tempfile
import urllib.parse

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
COLLECTOR = os.path.join(ROOT, "tools", "collector")


class Collector:
    """tools/collector on a free port, its database in DIR (a temporary folder when none is given)."""

    def __init__(self, *args, db_dir=None, port=0):
        self._tmp = None if db_dir else tempfile.TemporaryDirectory()
        os.makedirs(db_dir or self._tmp.name, exist_ok=True)
        self.db = os.path.join(db_dir or self._tmp.name, "events.db")
        self.args = list(args)
        self.port = port
        self.start()

    def start(self):
        self.proc = subprocess.Popen([COLLECTOR, "--port", str(self.port), "--db", self.db, *self.args],
                                     stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        if not line.startswith("listening on 127.0.0.1:"):
            self.proc.kill()
            raise RuntimeError("the collector did not start: %r" % line)
        self.port = int(line.rsplit(":", 1)[1])  # kept, so a restart comes back at the same address

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(20)
        self.proc.stdout.close()

    @property
    def url(self):
        return "http://127.0.0.1:%d/events" % self.port

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        if self._tmp:
            self._tmp.cleanup()

    def query(self, sql, args=()):
        db = sqlite3.connect(self.db)
        try:
            return db.execute(sql, args).fetchall()
        finally:
            db.close()


def game_command(exe, profile, levels, seed, url=None, extra=()):
    cmd = [exe, "--headless", "--autoplay", "--levels", str(levels), "--seed", str(seed), "--profile", profile]
    if url:
        cmd += ["--analytics-url", url]
    return cmd + list(extra)


def play(cmds, nice=10):
    """Runs the games at once; their exit codes and standard errors."""
    procs = []
    try:
        for c in cmds:
            procs.append(subprocess.Popen(c, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                          preexec_fn=(lambda: os.nice(nice)) if nice else None))
        errs = [p.communicate()[1] for p in procs]
    finally:  # an interrupted run leaves no game behind
        for p in procs:
            if p.poll() is None:
                p.kill()
                p.wait()
    return [p.returncode for p in procs], errs


def drain(exe, profiles, collector, seed, extra=(), nice=10, rounds=6):
    """Starts each game whose queue still holds events, or whose events the collector lacks, again for
    one level, until none does or the rounds run out: a game that quit with its last batch refused keeps
    it queued for its next start. Returns the rounds it took and the last tally."""
    for n in range(rounds + 1):
        per_game, strays = tally(profiles, collector.db)
        behind = [p for p, (_, _, lost, _) in zip(profiles, per_game) if lost or queued(p)]
        if not behind or n == rounds:
            return n, per_game, strays
        play([game_command(exe, p, 1, seed + 1000 * (n + 1) + i, collector.url, extra) for i, p in enumerate(behind)],
             nice)


def canonical(name, params):
    return name + " " + json.dumps(params, sort_keys=True, separators=(",", ":"))


def reported(profile):
    """The events a game reported, from its analytics.jsonl, as a multiset. A line a kill cut short
    is not an event."""
    out = collections.Counter()
    path = os.path.join(profile, "analytics.jsonl")
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                try:
                    e = json.loads(line)
                except ValueError:
                    continue
                out[canonical(e["event"], e["params"])] += 1
    return out


def stored_by_device(db_path):
    db = sqlite3.connect(db_path)
    try:
        rows = db.execute("SELECT device, name, params FROM events").fetchall()
    finally:
        db.close()
    out = collections.defaultdict(collections.Counter)
    for device, name, params in rows:
        out[device][canonical(name, json.loads(params))] += 1
    return out


def queue_says(profile, sql):
    """One value read from the game's queue file, or None if it can't say."""
    path = os.path.join(profile, "analytics-queue.db")
    if not os.path.exists(path):
        return None
    try:
        db = sqlite3.connect("file:%s?mode=ro" % urllib.parse.quote(os.path.abspath(path)), uri=True)
        try:
            row = db.execute(sql).fetchone()
        finally:
            db.close()
    except sqlite3.Error:
        return None
    return row[0] if row else None


def device_of(profile):
    return queue_says(profile, "SELECT value FROM meta WHERE key = 'device'")


def queued(profile):
    """Events still waiting in the game's queue (0 when it can't say)."""
    return queue_says(profile, "SELECT COUNT(*) FROM events") or 0


def tally(profiles, db_path):
    """Per game: (reported, stored, lost, doubled). Each game is its own device, named in its queue; a
    game whose queue can't say is paired with the device whose events overlap its own the most."""
    devices = stored_by_device(db_path)
    free = set(devices)
    out = []
    for profile in profiles:
        want = reported(profile)
        best = device_of(profile)
        if best is None:
            best = max(free, key=lambda d: sum((want & devices[d]).values()), default=None)
        got = devices.get(best, collections.Counter()) if best in free else collections.Counter()
        free.discard(best)
        out.append((sum(want.values()), sum(got.values()), sum((want - got).values()), sum((got - want).values())))
    # Events from a device no game claims are doubles too (an event sent under a second device id).
    strays = sum(sum(devices[d].values()) for d in free)
    return out, strays


STATS = re.compile(r"^stats .*?p99 ([0-9.]+) ms", re.M)


def stage_p99s(stderr_text):
    """The p99 frame times of a --stats run's stage lines, in ms."""
    return [float(v) for v in STATS.findall(stderr_text)]


def median(values):
    values = sorted(values)
    if not values:
        return float("nan")
    mid = len(values) // 2
    return values[mid] if len(values) % 2 else (values[mid - 1] + values[mid]) / 2
