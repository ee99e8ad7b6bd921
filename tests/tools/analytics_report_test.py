#!/usr/bin/env python3
"""scripts/analytics-report on two small sessions sent through the collector: the CSV's funnels and
session figures, and a page that shows outside text as text."""
import csv
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from collector_support import ROOT, Collector, event  # noqa: E402

REPORT = os.path.join(ROOT, "scripts/analytics-report")


def ad(name, ad_type, ok, t, session):
    placement = "The_end_level" if ad_type == "interstitial" else "get_item_in_store"
    return event(name, {"ad_type": ad_type, "placement": placement, "result": "success" if ok else "not_available",
                        "connection": ok}, t, session)


class Report(unittest.TestCase):
    def test_funnels_and_sessions(self):
        a, b = "a" * 32, "b" * 32
        t = 1_700_000_000_000
        events = [
            event("level_finish", {"level": 1, "result": "win"}, t, a),
            ad("video_ads_available", "interstitial", True, t + 1000, a),
            ad("video_ads_started", "interstitial", True, t + 1000, a),
            ad("video_ads_watch", "interstitial", True, t + 1000, a),
            event("level_start", {"level": 2}, t + 5000, a),
            event("level_finish", {"level": 2, "result": "win"}, t + 65000, a),
            ad("video_ads_available", "interstitial", False, t + 66000, a),
            # One rewarded request: started twice, watched once; the unit was not ready.
            ad("video_ads_started", "rewarded", False, t + 70000, a),
            ad("video_ads_started", "rewarded", False, t + 70000, a),
            ad("video_ads_watch", "rewarded", False, t + 70000, a),
            event("level_start", {"level": 2}, t + 90000, b, build="<script>1.1"),
            event("level_finish", {"level": 2, "result": "lose"}, t + 120000, b, build="<script>1.1"),
        ]
        with Collector() as c, tempfile.TemporaryDirectory() as out:
            c.post(events[:6], dropped=3)
            c.post(events[4:])  # two repeats
            p = subprocess.run([REPORT, c.db, "--out", out], capture_output=True, text=True)
            self.assertEqual(p.returncode, 0, p.stderr)
            with open(os.path.join(out, "report.csv")) as f:
                rows = {(r["section"], r["key"], r["measure"]): r["value"] for r in csv.DictReader(f)}
            with open(os.path.join(out, "index.html")) as f:
                page = f.read()
            self.assertGreater(os.path.getsize(os.path.join(out, "report.png")), 10000)
        want = {
            ("totals", "", "events"): "12", ("totals", "", "duplicates"): "2", ("totals", "", "dropped"): "3",
            ("totals", "", "sessions"): "2", ("totals", "", "devices"): "1",
            ("level_funnel", "1", "starts"): "0", ("level_funnel", "1", "wins"): "1",
            ("level_funnel", "2", "starts"): "2", ("level_funnel", "2", "wins"): "1",
            ("level_funnel", "2", "losses"): "1",
            ("ad_funnel", "interstitial", "available_success"): "1",
            ("ad_funnel", "interstitial", "available_not_available"): "1",
            ("ad_funnel", "interstitial", "watched_success"): "1",
            ("ad_funnel", "rewarded", "started_not_available"): "2",
            ("ad_funnel", "rewarded", "watched_not_available"): "1",
            ("ad_funnel", "rewarded", "watched_success"): "0",
            ("sessions", a, "seconds"): "70.0", ("sessions", a, "interstitials"): "1",
            ("sessions", a, "finished"): "2", ("sessions", b, "seconds"): "30.0",
            ("sessions", b, "interstitials"): "0",
        }
        self.assertEqual({k: rows.get(k) for k in want}, want)
        self.assertIn("median session length</td><td>70.0 s", page)
        self.assertIn("1.0, &lt;script&gt;1.1", page)
        self.assertNotIn("<script>", page)

    def test_an_empty_collector_gives_an_empty_report_and_no_file_an_error(self):
        with Collector() as c, tempfile.TemporaryDirectory() as out:
            c.post([])
            p = subprocess.run([REPORT, c.db, "--out", out], capture_output=True, text=True)
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertIn("0 events, 0 sessions", p.stdout)
            p = subprocess.run([REPORT, os.path.join(out, "missing.db"), "--out", out], capture_output=True, text=True)
            self.assertEqual(p.returncode, 1)
            self.assertIn("cannot read", p.stderr)


if __name__ == "__main__":
    unittest.main()
