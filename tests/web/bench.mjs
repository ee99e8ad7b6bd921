// The browser build's start, measured: the first interactive frame after the page is opened, and the
// bytes the host sends for a first visit (until the offline copy is in place) and a repeat visit,
// on this machine's loopback and with Chromium's network emulation at 10 Mbit/s and 40 ms. Medians
// of five fresh browser profiles each.
//   node bench.mjs SITE_DIR OUT_DIR      (OUT_DIR gets bench.json)
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createSiteServer } from '../../app/web/serve.mjs';
import { launch, pageOf } from './chromium.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node bench.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
mkdirSync(out, { recursive: true });
const runs = 5;

// Every byte the host writes, headers included.
let sent = 0, asked = [];
const written = new WeakMap();
const server = createSiteServer(site);
server.on('request', (req, res) => {
  const socket = req.socket;
  asked.push(req.url);
  res.on('finish', () => {
    const now = socket.bytesWritten;
    sent += now - (written.get(socket) ?? 0);
    written.set(socket, now);
  });
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const url = `http://127.0.0.1:${server.address().port}/`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const results = {};
const networks = [
  ['local', null],
  ['10 Mbit/s, 40 ms', { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8 }],
];
try {
  for (const [label, conditions] of networks) {
    const row = { firstFrameMs: [], firstVisitBytes: [], repeatVisitBytes: [], repeatFirstFrameMs: [] };
    for (let i = 0; i < runs; ++i) {
      const { client, close } = await launch();
      try {
        const page = await pageOf(client);
        if (conditions) {
          await client.Network.enable();
          await client.Network.emulateNetworkConditions(conditions);
        }
        sent = 0;
        await client.Page.navigate({ url });
        await page.firstFrame();
        row.firstFrameMs.push(Math.round(await page.evaluate('brambleTimes.firstFrame')));
        await page.waitFor('the offline copy', () => page.evaluate(`navigator.serviceWorker.ready
            .then((r) => r.active && r.active.state === 'activated' && caches.keys())
            .then((k) => k && k.includes('bramble-' + brambleSite.build))`), 60);
        row.firstVisitBytes.push(sent);
        row.firstVisitRequests = asked.length;
        sent = 0;
        asked = [];
        const loaded = client.Page.loadEventFired();
        await client.Page.reload({});
        await loaded;
        await page.firstFrame();
        row.repeatFirstFrameMs.push(Math.round(await page.evaluate('brambleTimes.firstFrame')));
        await new Promise((r) => setTimeout(r, 3000)); // the browser's look for a new build
        row.repeatVisitBytes.push(sent);
        row.repeatVisitAsked = asked.join(' ');
      } finally {
        await close();
      }
    }
    results[label] = Object.fromEntries(Object.entries(row).map(([k, v]) => [k, Array.isArray(v) ? { median: median(v), all: v } : v]));
    const r = results[label];
    console.log(`${label}: first frame ${r.firstFrameMs.median} ms (${r.firstFrameMs.all.join(', ')}), ` +
      `repeat ${r.repeatFirstFrameMs.median} ms; first visit ${(r.firstVisitBytes.median / 1e6).toFixed(2)} MB, ` +
      `repeat visit ${(r.repeatVisitBytes.median / 1e3).toFixed(1)} KB (${r.repeatVisitAsked || 'nothing asked of the host'})`);
  }
  writeFileSync(join(out, 'bench.json'), JSON.stringify(results, null, 2) + '\n');
} catch (e) {
  console.error('bench: ' + e.message);
  process.exitCode = 1;
} finally {
  server.close();
  server.closeAllConnections?.();
}
