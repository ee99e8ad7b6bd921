#!/usr/bin/env python3
"""tools/collector over real HTTP: each id stored once, malformed batches refused whole, the faults,
the browser's preflight, many games posting at once."""
import gzip
import http.client
import json
import os
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from collector_support import COLLECTOR, Collector, event  # noqa: E402


class StoreOnce(unittest.TestCase):
    def test_each_id_is_stored_once_and_dropped_counts_once(self):
        with Collector() as c:
            a, b = event(), event("level_finish", {"level": 2, "result": "win"}, time=5, platform="web")
            self.assertEqual(c.post([a, b], dropped=7)[2], {"stored": 2, "duplicates": 0})
            # The same batch again (a lost reply), then a new event beside a repeat, in plain JSON.
            self.assertEqual(c.post([a, b], dropped=7)[2], {"stored": 0, "duplicates": 2})
            d = event("video_ads_watch", {"ad_type": "rewarded", "connection": True})
            self.assertEqual(c.post([b, d, d], gzipped=False)[2], {"stored": 1, "duplicates": 2})
            rows = c.query("SELECT id, name, params, time, platform FROM events ORDER BY time")
            self.assertEqual(len(rows), 3)
            self.assertEqual(rows[0], (b["id"], "level_finish", '{"level":2,"result":"win"}', 5, "web"))
            self.assertEqual(json.loads(dict((r[0], r[2]) for r in rows)[d["id"]]),
                             {"ad_type": "rewarded", "connection": True})
            self.assertEqual(c.query("SELECT SUM(count) FROM dropped"), [(7,)])
            self.assertEqual(c.query("SELECT COUNT(*), SUM(duplicates) FROM batches"), [(3, 4)])

    def test_games_posting_at_once_store_every_id_once(self):
        with Collector() as c:
            shared = [event() for _ in range(50)]
            results = []

            def game(n):
                own = [event(device="%032x" % n) for _ in range(50)]
                for i in range(0, 50, 10):  # every game also sends the shared events
                    results.append(c.post(own[i:i + 10] + shared[i:i + 10])[2])

            threads = [threading.Thread(target=game, args=(n,)) for n in range(8)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            self.assertEqual(sum(r["stored"] for r in results), 8 * 50 + 50)
            self.assertEqual(sum(r["duplicates"] for r in results), 7 * 50)
            self.assertEqual(c.query("SELECT COUNT(*) FROM events"), [(450,)])


class Refusals(unittest.TestCase):
    def test_malformed_batches_are_refused_whole_with_a_reason(self):
        good = event()
        bomb = gzip.compress(b" " * (17 << 20))
        cases = [  # (what, body, gzip header, status, reason)
            ("bad gzip", b"\x1f\x8bnot really", True, 400, "bad gzip"),
            ("gzip header, plain body", b'{"events": []}', True, 400, "bad gzip"),
            ("truncated gzip", gzip.compress(json.dumps({"events": [good]}).encode())[:-12], True, 400, "truncated"),
            ("not JSON", b"{events", False, 400, "bad JSON"),
            ("not UTF-8", b'{"events": ["\xff"]}', False, 400, "bad JSON"),
            ("a list", b"[]", False, 400, "not an object"),
            ("no events", b'{"dropped": 0}', False, 400, "no events list"),
            ("dropped below 0", json.dumps({"events": [], "dropped": -1}).encode(), False, 400, "dropped"),
            ("expands too far", bomb, True, 413, "expands past"),
            ("too many events", json.dumps({"events": [good] * 1001}).encode(), False, 413, "more than 1000"),
        ]
        bad_events = [  # (what, change to a good event, reason)
            ("no id", {"id": None}, "id is not 32 hex"),
            ("short id", {"id": "abc"}, "id is not 32 hex"),
            ("no name", {"name": ""}, "name is not a text"),
            ("params a list", {"params": [1]}, "params is not an object"),
            ("time as text", {"time": "now"}, "time is not ms"),
            ("time a bool", {"time": True}, "time is not ms"),
            ("unknown platform", {"platform": "console"}, "platform"),
            ("no session", {"session": None}, "session is not a text"),
        ]
        for what, change, reason in bad_events:
            e = dict(event(), **change)
            # The good event in front of it is not stored either: a batch is taken whole or not at all.
            cases.append((what, json.dumps({"events": [good, e]}).encode(), False, 400, "event 1: " + reason))
        with Collector() as c:
            for what, body, gz, status, reason in cases:
                with self.subTest(what):
                    got_status, headers, doc = c.post(None, raw=body, gzipped=gz)
                    self.assertEqual(got_status, status)
                    self.assertIn(reason, doc["error"])
                    self.assertEqual(headers["Access-Control-Allow-Origin"], "*")
            self.assertEqual(c.query("SELECT COUNT(*) FROM events"), [(0,)])
            # Nor is the size read before it is refused, and other paths and methods are not there.
            self.assertEqual(c.post(None, raw=b"x", gzipped=False, headers={"Content-Length": str(2 << 20)})[0],
                             413)
            self.assertEqual(c.post([], headers={"Content-Encoding": "br"})[0], 400)
            self.assertEqual(c.request("POST", "/other", b"{}")[0], 404)
            self.assertEqual(c.request("GET", "/events")[0], 404)
            self.assertEqual(c.post([good])[0], 200)

    def test_bad_options_exit_2(self):
        for bad in (["--fault", "teapot:0.5"], ["--fault", "500:1.5"], ["--fault", "500:0.6", "--fault", "429:0.6"],
                    ["--port", "70000"]):
            with self.subTest(bad):
                p = subprocess.run([COLLECTOR, "--port", "0", "--db", ":memory:", *bad], capture_output=True, text=True)
                self.assertEqual(p.returncode, 2, p.stderr)


class Faults(unittest.TestCase):
    def test_each_fault_kind(self):
        for kind in ("500", "429", "close", "stall", "store-then-500"):
            with self.subTest(kind), Collector("--fault", kind + ":1", "--stall-seconds", "0.3") as c:
                batch = [event(), event()]
                start = time.monotonic()
                try:
                    status = c.post(batch)[0]
                except (http.client.HTTPException, ConnectionError):
                    status = "cut off"
                took = time.monotonic() - start
                stored = c.query("SELECT COUNT(*) FROM events")[0][0]
                want_status, want_stored = {"500": (500, 0), "429": (429, 0), "close": ("cut off", 0),
                                            "stall": (200, 2), "store-then-500": (500, 2)}[kind]
                self.assertEqual((status, stored), (want_status, want_stored))
                self.assertEqual(c.query("SELECT kind FROM faults"), [(kind,)])
                self.assertEqual(took >= 0.3, kind == "stall")
        # After store-then-500 every resend is answered as a repeat, so the count stays exact.
        with Collector("--fault", "store-then-500:0.5", "--seed", "3") as c:
            batch = [event() for _ in range(5)]
            replies = [c.post(batch) for _ in range(12)]
            first_fail = [r[0] for r in replies].index(500)
            later = [r[2] for r in replies[first_fail:] if r[0] == 200]
            self.assertTrue(later)
            self.assertTrue(all(r == {"stored": 0, "duplicates": 5} for r in later), later)
            self.assertEqual(c.query("SELECT COUNT(*) FROM events"), [(5,)])

    def test_rates_follow_the_seed(self):
        def statuses(seed):
            with Collector("--fault", "500:0.3", "--fault", "429:0.3", "--seed", str(seed)) as c:
                return [c.post([event()])[0] for _ in range(30)]
        first = statuses(11)
        self.assertEqual(first, statuses(11))
        self.assertNotEqual(first, statuses(12))
        self.assertTrue({200, 429, 500} <= set(first))


class Browser(unittest.TestCase):
    def test_preflight_allows_the_gzip_post_from_any_origin(self):
        with Collector() as c:
            status, headers, _ = c.request("OPTIONS", "/events", headers={
                "Origin": "http://localhost:8023", "Access-Control-Request-Method": "POST",
                "Access-Control-Request-Headers": "content-type,content-encoding",
                "Access-Control-Request-Private-Network": "true"})
            self.assertEqual(status, 204)
            self.assertEqual(headers["Access-Control-Allow-Origin"], "*")
            self.assertIn("POST", headers["Access-Control-Allow-Methods"])
            allowed = {h.strip().lower() for h in headers["Access-Control-Allow-Headers"].split(",")}
            self.assertLessEqual({"content-type", "content-encoding"}, allowed)
            self.assertEqual(headers["Access-Control-Allow-Private-Network"], "true")
            # A beacon can't set Content-Encoding: its gzip body is known by its first bytes.
            beacon = gzip.compress(json.dumps({"events": [event(platform="web")]}).encode())
            self.assertEqual(c.post(None, raw=beacon, gzipped=False, headers={"Content-Type": "text/plain"})[2],
                             {"stored": 1, "duplicates": 0})


if __name__ == "__main__":
    unittest.main()
