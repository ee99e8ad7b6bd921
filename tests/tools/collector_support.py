"""A collector of a test's own on a free port, and batches to post to it."""
import gzip
import http.client
import json
import os
import sys
import uuid

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import analytics_runs  # noqa: E402

COLLECTOR = analytics_runs.COLLECTOR


def event(name="level_start", params=None, time=1_700_000_000_000, session="s" * 32, device="d" * 32, **over):
    e = {"id": uuid.uuid4().hex, "name": name, "params": {"level": 2} if params is None else params,
         "time": time, "session": session, "device": device, "build": "1.0", "platform": "desktop"}
    e.update(over)
    return e


class Collector(analytics_runs.Collector):
    def request(self, method, path, body=b"", headers=None, timeout=10):
        """(status, headers, parsed JSON or None) of one request on a connection of its own."""
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            c.request(method, path, body=body, headers=headers or {})
            r = c.getresponse()
            data = r.read()
            return r.status, r.headers, json.loads(data) if data else None
        finally:
            c.close()

    def post(self, events, dropped=0, gzipped=True, raw=None, headers=None):
        body = raw if raw is not None else json.dumps({"events": events, "dropped": dropped}).encode()
        h = {"Content-Type": "application/json"}
        if gzipped:
            h["Content-Encoding"] = "gzip"
            if raw is None:
                body = gzip.compress(body)
        h.update(headers or {})
        return self.request("POST", "/events", body, h)
