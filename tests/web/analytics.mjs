// The page delivers its analytics to the collector (tools/collector) on 127.0.0.1, which answers
// 500 to a third of the batches: the bot plays with ?collector= in the address, and every line of
// the page's analytics.jsonl reaches the collector once, in order, as a "web" event with the page's
// device and session. An event queued just before the page is left goes by beacon.
//   node analytics.mjs SITE_DIR OUT_DIR COLLECTOR
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fail, withPage } from './browser.mjs';

const [site, out, collectorExe] = process.argv.slice(2);
if (!site || !out || !collectorExe) {
  console.error('usage: node analytics.mjs SITE_DIR OUT_DIR COLLECTOR');
  process.exit(2);
}

const dir = mkdtempSync(join(tmpdir(), 'bramble-web-analytics-'));
const db = join(dir, 'collected.db');
const collector = spawn('python3', [collectorExe, '--port', '0', '--db', db, '--fault', '500:0.3', '--seed', '3'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const port = await new Promise((resolve, reject) => {
  let said = '';
  collector.stdout.on('data', (d) => {
    said += d;
    const m = /listening on 127\.0\.0\.1:(\d+)/.exec(said);
    if (m) resolve(+m[1]);
  });
  collector.on('exit', (code) => reject(new Error('the collector ended (' + code + ') before it listened')));
});

// What the collector stored, oldest first.
const stored = () => {
  const r = spawnSync('python3', ['-c', `import json, sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute(
    "SELECT id, name, params, session, device, platform FROM events ORDER BY rowid").fetchall()
print(json.dumps([dict(zip(["id", "name", "params", "session", "device", "platform"], r)) for r in rows]))`, db]);
  return r.status === 0 ? JSON.parse(r.stdout) : [];
};

try {
  await withPage(site, out, async (page) => {
    const { evaluate, waitFor } = page;
    const url = `http://127.0.0.1:${port}/events`;
    await page.client.Page.navigate({ url: page.url + '?autoplay&collector=' + encodeURIComponent(url) });
    await page.firstFrame();
    // The bot wins the first level; its events go 10 s after the first of them, retried past the 500s.
    await waitFor('the first level\'s events at the collector', () => stored().some((e) => e.name === 'level_start'), 240);

    const lines = (await evaluate("Module.brambleReadProfileFile('analytics.jsonl')")).trim().split('\n').map(JSON.parse);
    await waitFor(`all ${lines.length} events of analytics.jsonl at the collector`, () => stored().length >= lines.length, 60);
    const events = stored();
    const sessions = new Set(events.map((e) => e.session)), devices = new Set(events.map((e) => e.device));
    if (sessions.size !== 1 || devices.size !== 1 || !/^[0-9a-f]{32}$/.test([...devices][0]))
      fail(`one session and one device expected: ${[...sessions]} / ${[...devices]}`);
    lines.forEach((line, i) => {
      const e = events[i];
      if (e.platform !== 'web' || e.name !== line.event || JSON.stringify(JSON.parse(e.params)) !== JSON.stringify(line.params))
        fail(`event ${i} at the collector is ${JSON.stringify(e)}, the page reported ${JSON.stringify(line)}`);
    });
    // The collector's first draw under this seed is a 500: the page kept the batch and sent it again.
    if (!page.logged('analytics: the collector did not take')) fail('the first batch was never refused and retried');
    console.log(`${lines.length} events of the page stored once each: ${lines.map((l) => l.event).join(', ')}`);

    // Queued and left at once: the beacon carries it (the page never saw its fetch answered).
    const marker = 'f'.repeat(24) + 'beac0001';
    await evaluate(`Module.brambleAnalytics.queue(JSON.stringify({ id: '${marker}', name: 'level_start',
        params: { level: 99 }, time: Date.now(), session: '${[...sessions][0]}', device: '', build: 'test',
        platform: 'web' }))`);
    await page.client.Page.navigate({ url: 'about:blank' });
    await waitFor('the beacon at the collector', () => stored().some((e) => e.id === marker), 10);
    console.log('the event queued as the page was left came by beacon');
  });
} finally {
  collector.kill();
  rmSync(dir, { recursive: true, force: true });
}
