// Plays the browser build in headless Chromium over the DevTools protocol: serves the page, opens it
// on a phone-sized touch screen, taps the start screen and then the enemies until the first stage is
// cleared, checks a screenshot is not blank, reloads and checks the saved progress came back.
//   node play.mjs SITE_DIR OUT_DIR      (OUT_DIR gets the screenshots and figures.json)
import { spawn } from 'node:child_process';
import { createReadStream, mkdtempSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { gzipSync } from 'node:zlib';

const require = createRequire(import.meta.url);
const CDP = require('chrome-remote-interface');

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node play.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
mkdirSync(out, { recursive: true });
const phone = { width: 390, height: 844, deviceScaleFactor: 1 };
const figures = {};

function fail(why) {
  console.error('FAIL: ' + why);
  process.exitCode = 1;
  throw new Error(why);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page, as a plain static server would give it.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = createServer((req, res) => {
  const name = new URL(req.url, 'http://x').pathname.replace(/^\/$/, '/index.html');
  const file = join(site, name.replace(/\.\./g, ''));
  try {
    const size = statSync(file).size;
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Content-Length': size });
    createReadStream(file).pipe(res);
  } catch {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const url = `http://127.0.0.1:${server.address().port}/?stats`;

for (const f of ['index.html', 'bramble.js', 'bramble.wasm', 'bramble.data']) {
  const bytes = readFileSync(join(site, f));
  figures[f] = { bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
}
figures.totalGzip = Object.values(figures).reduce((n, f) => n + f.gzip, 0);

// A browser of its own, with a fresh profile that lasts across the reload.
const profile = mkdtempSync(join(tmpdir(), 'bramble-chromium-'));
const browser = spawn(process.env.BRAMBLE_CHROMIUM || 'chromium', [
  '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
  '--no-first-run', '--no-default-browser-check', '--disable-background-timer-throttling',
  `--user-data-dir=${profile}`, '--remote-debugging-port=0', `--window-size=${phone.width},${phone.height}`,
  'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
const port = await new Promise((resolve, reject) => {
  let text = '';
  browser.stderr.on('data', (d) => {
    text += d;
    const m = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(text);
    if (m) resolve(+m[1]);
  });
  browser.on('exit', () => reject(new Error('chromium exited: ' + text)));
  setTimeout(() => reject(new Error('chromium did not start: ' + text)), 30000);
});

let client;
const log = [];
try {
  const target = (await CDP.List({ port })).find((t) => t.type === 'page');
  client = await CDP({ port, target });
  const { Page, Runtime, Emulation, Input } = client;
  Runtime.consoleAPICalled(({ args }) => {
    const line = args.map((a) => a.value ?? a.description ?? '').join(' ');
    log.push(line);
    if (process.env.BRAMBLE_WEB_VERBOSE) console.log('page: ' + line);
  });
  Runtime.exceptionThrown(({ exceptionDetails: e }) => {
    log.push('exception: ' + e.text + ' ' + (e.exception?.description ?? ''));
    if (process.env.BRAMBLE_WEB_VERBOSE) console.log('page: ' + log[log.length - 1]);
  });
  await Promise.all([Page.enable(), Runtime.enable()]);
  await Emulation.setDeviceMetricsOverride({ ...phone, mobile: true });
  await Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 1 });

  const evaluate = async (expression) =>
    (await Runtime.evaluate({ expression, returnByValue: true, awaitPromise: true })).result.value;
  const waitFor = async (what, test, seconds) => {
    for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(100)) {
      const v = await test();
      if (v) return v;
    }
    fail(`${what} within ${seconds} s; the page said:\n  ` + log.slice(-30).join('\n  '));
  };
  const logged = (text, from = 0) => log.slice(from).some((l) => l.includes(text));
  // A tap: one finger down and up, in CSS pixels from the top left.
  const tap = async (x, y) => {
    await Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [{ x, y }] });
    await sleep(40);
    await Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
  };
  const screenshot = async (name) => {
    const { data } = await Page.captureScreenshot({ format: 'png' });
    const png = Buffer.from(data, 'base64');
    writeFileSync(join(out, name), png);
    return png;
  };
  // Not blank: the picture holds many different colours (the page decodes it for us).
  const colours = (png) => evaluate(`new Promise((done) => {
      const img = new Image();
      img.onload = () => {
        const s = document.createElement('canvas');
        s.width = 130; s.height = 280;
        const g = s.getContext('2d');
        g.drawImage(img, 0, 0, 130, 280);
        const px = g.getImageData(0, 0, 130, 280).data, seen = new Set();
        for (let i = 0; i < px.length; i += 4) seen.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3));
        done(seen.size);
      };
      img.onerror = () => done(0);
      img.src = 'data:image/png;base64,${png.toString('base64')}';
    })`);

  await Page.navigate({ url });
  await waitFor('the first frame', () => evaluate('window.brambleTimes && window.brambleTimes.firstFrame'), 60);
  figures.firstFrameMs = Math.round(await evaluate('brambleTimes.firstFrame'));
  figures.loadEventMs = Math.round(await evaluate('performance.timing.loadEventEnd - performance.timing.navigationStart'));
  await waitFor('the start screen', () => logged('scene'), 20);
  await sleep(1500);
  await screenshot('web-start.png');

  // The canvas on the page: taps are placed within it.
  const box = await evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height }; })()`);
  const at = (fx, fy) => tap(box.x + fx * box.w, box.y + fy * box.h);

  const started = log.length;
  await at(0.5, 0.55); // the first tap starts the level
  await sleep(500);

  // The enemies walk at the player from the middle of the view: sweep taps over it until they fall.
  const sweep = [];
  for (const fy of [0.45, 0.55, 0.5, 0.6, 0.4])
    for (const fx of [0.5, 0.35, 0.65, 0.42, 0.58, 0.28, 0.72]) sweep.push([fx, fy]);
  let shot = 0, shotInPlay = false;
  const end = Date.now() + 150 * 1000;
  while (!logged('stage 1 cleared', started)) {
    if (Date.now() > end) fail('the first stage to clear within 150 s; the page said:\n  ' + log.slice(-30).join('\n  '));
    if (logged('Send level end', started)) fail('the level ended before its first stage was cleared');
    const [fx, fy] = sweep[shot++ % sweep.length];
    await at(fx, fy);
    if (!shotInPlay && logged('KILL', started)) {
      shotInPlay = true;
      await screenshot('web-play.png');
    }
    await sleep(220);
  }
  figures.kills = log.slice(started).filter((l) => l.includes('KILL')).length;
  await sleep(800);
  const cleared = await screenshot('web-stage-cleared.png');
  const seen = await colours(cleared);
  figures.coloursOnScreen = seen;
  if (cleared.length < 20000 || seen < 40) fail(`the picture looks blank (${seen} colours, ${cleared.length} bytes)`);

  figures.frameMs = await evaluate('brambleTimes.frameMs');
  figures.fps = await evaluate('brambleTimes.fps');

  // Hiding the page is the application pause: the game saves, and the save reaches IndexedDB.
  const beforeHide = log.length;
  await evaluate(`(() => { window.brambleTimes.lastFlush = 0;
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange')); })()`);
  await waitFor('the save on hiding the page', () => logged('ONPAUSE', beforeHide), 10);
  await waitFor('the save to reach the browser storage', () => evaluate('brambleTimes.lastFlush > 0'), 10);
  // The stored file, as a checksum of its bytes and the keys found in it.
  const stored = () => evaluate(`(() => {
      const b = Module.brambleReadProfileFile && Module.brambleReadProfileFile('store.db', true);
      if (!b) return null;
      let h = 2166136261;
      for (const x of b) h = Math.imul(h ^ x, 16777619) >>> 0;
      const text = new TextDecoder('latin1').decode(b);
      return { size: b.length, hash: h, keys: ['Current lvl', 'Cash', 'UnlockedVines'].filter((k) => text.includes(k)) };
    })()`);
  const before = await stored();
  if (!before) fail('no store.db in the profile folder after the save');
  if (before.keys.length < 3) fail('the saved progress lacks keys: ' + JSON.stringify(before));

  // A reload reads the profile folder back from IndexedDB before the game starts.
  const reloaded = Page.loadEventFired();
  await Page.reload({ ignoreCache: true });
  await reloaded;
  await waitFor('the first frame after the reload', () => evaluate('window.brambleTimes && window.brambleTimes.firstFrame'), 60);
  const after = await stored();
  if (!after || after.hash !== before.hash || after.size !== before.size)
    fail(`the saved progress is not the same after the reload (${JSON.stringify(before)} / ${JSON.stringify(after)})`);
  figures.store = after;
  await sleep(1500);
  await screenshot('web-reloaded.png');

  writeFileSync(join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log(JSON.stringify(figures));
  console.log(`first frame ${figures.firstFrameMs} ms after the page was opened; ${(figures.totalGzip / 1e6).toFixed(1)} MB compressed; ` +
    `${figures.frameMs?.toFixed(1)} ms a frame in the browser`);
  if (figures.totalGzip > 15e6) fail('the game files are over 15 MB compressed');
  console.log('1 passed, 0 failed');
} catch (e) {
  if (!process.exitCode) {
    console.error('FAIL: ' + e.message);
    process.exitCode = 1;
  }
} finally {
  if (client) await client.close().catch(() => {});
  const exited = new Promise((r) => browser.once('exit', r));
  browser.kill();
  await Promise.race([exited, sleep(5000)]);
  server.close();
  rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
}
