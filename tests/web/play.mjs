// Plays the browser build in headless Chromium as a phone would: serves the page's folder as a host
// would (and checks the headers), opens it on a tall touch screen, wakes the sound with a tap, taps
// the enemies until the first stage is cleared, turns the phone on its side and back, saves, reloads
// and finds the progress again, checks the page is installable, reloads with no network (the offline
// copy plays), puts up a new build (the worker takes it), and hides tail calls (the page says why).
//   node play.mjs SITE_DIR OUT_DIR      (OUT_DIR gets the pictures and figures.json)
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { createSiteServer } from '../../app/web/serve.mjs';
import { launch, pageOf, phone, sleep } from './chromium.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node play.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
mkdirSync(out, { recursive: true });
const figures = {};
const fail = (why) => {
  throw new Error(why);
};
const check = (ok, why) => ok || fail(why);

// The page as a host gives it; `root` moves to another folder for the offline and new-build steps.
let root = site;
const server = createSiteServer(() => root);
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;
const get = (path, headers = {}) => new Promise((resolve, reject) => {
  request(origin + path, { headers }, (res) => {
    const parts = [];
    res.on('data', (d) => parts.push(d));
    res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
  }).on('error', reject).end();
});

const hashedName = (ext) => readdirSync(site).find((f) => new RegExp(`^bramble\\.[0-9a-f]{10}\\.${ext}$`).test(f));
const wasm = hashedName('wasm'), data = hashedName('data'), js = hashedName('js');
check(wasm && data && js, 'the site has no hashed bramble.js, .wasm and .data: ' + readdirSync(site).join(' '));

// What a host must send: the compressed copy asked for, the type, how long it may be kept.
const immutable = 'public, max-age=31536000, immutable';
for (const [path, accept, type, encoding, cache] of [
  [`/${wasm}`, 'gzip, deflate, br', 'application/wasm', 'br', immutable],
  [`/${wasm}`, 'gzip', 'application/wasm', 'gzip', immutable],
  [`/${data}`, '', 'application/octet-stream', undefined, immutable],
  [`/${js}`, 'br', 'text/javascript; charset=utf-8', 'br', immutable],
  ['/', 'br', 'text/html; charset=utf-8', 'br', 'no-cache'],
  ['/sw.js', 'gzip, br', 'text/javascript; charset=utf-8', 'br', 'no-cache'],
  ['/manifest.webmanifest', '', 'application/manifest+json', undefined, 'no-cache'],
  ['/icon-512.png', 'br', 'image/png', undefined, 'no-cache'],
]) {
  const r = await get(path, accept ? { 'Accept-Encoding': accept } : {});
  const h = r.headers;
  check(r.status === 200 && h['content-type'] === type && h['content-encoding'] === encoding && h['cache-control'] === cache,
    `${path} (Accept-Encoding: ${accept || 'none'}) came as ${r.status} ${h['content-type']} ` +
    `encoding ${h['content-encoding']} cache ${h['cache-control']}`);
  check(+h['content-length'] === r.body.length, `${path}: Content-Length ${h['content-length']}, ${r.body.length} bytes sent`);
}
for (const path of ['/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/nothing.js'])
  check((await get(path)).status === 404, `${path} is not refused`);
const etag = (await get('/')).headers.etag;
check((await get('/', { 'If-None-Match': etag })).status === 304, 'index.html is sent again to a browser that has it');

for (const f of ['index.html', js, wasm, data]) {
  const bytes = readFileSync(join(site, f));
  figures[f.replace(/\.[0-9a-f]{10}\./, '.')] = {
    bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length, brotli: readFileSync(join(site, f + '.br')).length,
  };
}
figures.totalBrotli = Object.values(figures).reduce((n, f) => n + f.brotli, 0);

const { client, close } = await launch();
const page = await pageOf(client, { verbose: !!process.env.BRAMBLE_WEB_VERBOSE });
const { Page, Network } = client;
const { log, evaluate, waitFor, logged } = page;
const pictures = (name) => join(out, name);
try {
  await Page.navigate({ url: origin + '/?verbose' }); // the game's every log line, which the test reads
  await page.firstFrame();
  figures.firstFrameMs = Math.round(await evaluate('brambleTimes.firstFrame'));
  await waitFor('the start screen', () => logged('scene'), 20);

  // Upright, the canvas is the whole tall screen; the safe areas are there for the game to read.
  const layout = await evaluate(`(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      const p = document.getElementById('safe-area-probe');
      return { w: c.width, h: c.height, probe: !!p && getComputedStyle(p).paddingTop !== '' && getComputedStyle(p).visibility };
    })()`);
  check(layout.w === phone.width && layout.h === phone.height, `the canvas is ${layout.w} x ${layout.h}, not the whole screen`);
  check(layout.probe === 'hidden', 'no hidden safe-area probe: ' + JSON.stringify(layout));
  await sleep(1500);
  await page.screenshot(pictures('web-start.png'));

  // A touch's end wakes the sound, and again after something stopped it.
  const audioState = () => evaluate('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
  figures.audioBeforeTap = await audioState();
  check(figures.audioBeforeTap === 'suspended', `the sound is ${figures.audioBeforeTap} before any tap`);
  const box = await evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height }; })()`);
  const at = (fx, fy) => page.tap(box.x + fx * box.w, box.y + fy * box.h);
  const started = log.length;
  await at(0.5, 0.55); // the first tap starts the level
  await waitFor('the sound to run after a tap', async () => (await audioState()) === 'running', 5);
  await evaluate('Module.SDL2.audioContext.suspend()');
  await at(0.5, 0.5);
  await waitFor('the sound to run again after the next tap', async () => (await audioState()) === 'running', 5);
  // What the mixer hands the browser, listened to beside the speakers.
  await evaluate(`(() => {
      const ctx = Module.SDL2.audioContext, a = ctx.createAnalyser();
      a.fftSize = 2048;
      Module.SDL2.audio.scriptProcessorNode.connect(a);
      const buffer = new Float32Array(a.fftSize);
      window.brambleLoudest = 0;
      setInterval(() => {
        a.getFloatTimeDomainData(buffer);
        for (const x of buffer) window.brambleLoudest = Math.max(window.brambleLoudest, Math.abs(x));
      }, 20);
    })()`);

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
      await page.screenshot(pictures('web-play.png'));
    }
    await sleep(220);
  }
  figures.kills = log.slice(started).filter((l) => l.includes('KILL')).length;
  figures.loudestSample = +(await evaluate('window.brambleLoudest')).toFixed(3);
  check(figures.loudestSample > 0.01, `no sound reached the output (loudest sample ${figures.loudestSample})`);
  await sleep(800);
  const cleared = await page.screenshot(pictures('web-stage-cleared.png'));
  check(cleared.length > 20000, `the picture looks blank (${cleared.length} bytes)`);
  figures.frameMs = await evaluate('brambleTimes.frameMs');
  figures.fps = await evaluate('brambleTimes.fps');
  // Info lines are the console's plain lines; only errors are its errors.
  const errors = log.filter((l, i) => log.kinds[i] === 'error' && !/^(error|warning): /.test(l));
  figures.plainLinesAsErrors = errors.length;

  // On its side the phone asks to be turned upright and the game pauses under it; back upright, the
  // canvas is drawn at twice the screen's points even on a screen of three.
  const turn = () => evaluate(`getComputedStyle(document.getElementById('turn')).display`);
  const beforeTurn = log.length;
  await page.setScreen({ width: phone.height, height: phone.width, deviceScaleFactor: 3 });
  await waitFor('the turn prompt on a phone held sideways', async () => (await turn()) !== 'none', 5);
  await waitFor('the game to pause under the turn prompt', () => logged('ONPAUSE', beforeTurn), 10);
  await sleep(500);
  await page.screenshot(pictures('web-landscape.png'));
  await page.setScreen({ deviceScaleFactor: 3 });
  await waitFor('the turn prompt to go upright', async () => (await turn()) === 'none', 5);
  const upright = [2 * phone.width, 2 * phone.height];
  const drawn = () => evaluate(`(() => { const c = document.getElementById('canvas'); return [c.width, c.height]; })()`);
  await waitFor('the drawing buffer at twice the screen on a screen of three', async () => (await drawn()).join() === upright.join(), 5)
    .catch(async () => fail(`the drawing buffer is ${(await drawn()).join(' x ')} at device scale 3, not ${upright.join(' x ')}`));

  // Hiding the page is the application pause: the game saves, and the save reaches IndexedDB.
  const beforeHide = log.length;
  await evaluate(`(() => { window.brambleTimes.lastFlush = 0;
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange')); })()`);
  await waitFor('the save on hiding the page', () => logged('ONPAUSE', beforeHide), 10);
  await waitFor('the save to reach the browser storage', () => evaluate('brambleTimes.lastFlush > 0'), 10);
  const stored = () => evaluate(`(() => {
      const b = Module.brambleReadProfileFile && Module.brambleReadProfileFile('store.db', true);
      if (!b) return null;
      let h = 2166136261;
      for (const x of b) h = Math.imul(h ^ x, 16777619) >>> 0;
      const text = new TextDecoder('latin1').decode(b);
      return { size: b.length, hash: h, keys: ['Current lvl', 'Cash', 'UnlockedVines'].filter((k) => text.includes(k)) };
    })()`);
  const before = await stored();
  check(before, 'no store.db in the profile folder after the save');
  check(before.keys.length === 3, 'the saved progress lacks keys: ' + JSON.stringify(before));

  // A reload reads the profile folder back from IndexedDB before the game starts; the offline copy
  // is in place by then.
  const reload = async () => {
    const loaded = Page.loadEventFired();
    await Page.reload({ ignoreCache: false });
    await loaded;
    await page.firstFrame();
  };
  await page.setScreen({ deviceScaleFactor: 1 });
  await waitFor('the offline copy', () => evaluate(`navigator.serviceWorker.ready.then((r) => !!r.active)
      .then((a) => a && caches.keys()).then((k) => k && k.length === 1 && k[0] === 'bramble-' + brambleSite.build)`), 60);
  await reload();
  const after = await stored();
  check(after && after.hash === before.hash && after.size === before.size,
    `the saved progress is not the same after the reload (${JSON.stringify(before)} / ${JSON.stringify(after)})`);
  figures.store = after;
  check(await evaluate('!!navigator.serviceWorker.controller'), 'the reloaded page is not served by the offline copy');

  const { installabilityErrors } = await Page.getInstallabilityErrors();
  check(installabilityErrors.length === 0, 'not installable: ' + JSON.stringify(installabilityErrors));
  writeFileSync(pictures('web-icon.png'), (await get('/icon-512.png')).body);
  const manifest = await Page.getAppManifest();
  check(!manifest.errors?.length, 'the manifest has errors: ' + JSON.stringify(manifest.errors));

  // No network at all: the host is gone too, and the page still plays.
  const empty = mkdtempSync(join(tmpdir(), 'bramble-nothing-'));
  root = empty;
  await Network.enable();
  await Network.emulateNetworkConditions({ offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const offline = log.length;
  await reload();
  await waitFor('the start screen offline', () => logged('scene', offline), 20);
  await at(0.5, 0.55);
  for (let i = 0; !logged('KILL', offline); ++i) {
    if (i > 400) fail('no enemy fell offline; the page said:\n  ' + log.slice(-30).join('\n  '));
    const [fx, fy] = sweep[i % sweep.length];
    await at(fx, fy);
    await sleep(220);
  }
  await Network.emulateNetworkConditions({ offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

  // A new build on the host: the next start finds it, the one after plays it.
  const oldBuild = await evaluate('brambleSite.build');
  const next = mkdtempSync(join(tmpdir(), 'bramble-next-'));
  cpSync(site, next, { recursive: true });
  const newBuild = oldBuild.split('').reverse().join('');
  for (const f of ['index.html', 'sw.js']) {
    const path = join(next, f);
    writeFileSync(path, readFileSync(path, 'utf8').replaceAll(oldBuild, newBuild));
    rmSync(path + '.br');
    rmSync(path + '.gz');
  }
  root = next;
  await reload();
  await waitFor('the new build to be taken', () => evaluate(`caches.keys().then((k) => k.join(' ') === 'bramble-${newBuild}')`), 60);
  await reload();
  check(await evaluate('brambleSite.build') === newBuild, 'the page still plays the old build after the new one was taken');
  root = site;

  // A browser without tail calls is told which browsers play.
  const { identifier } = await Page.addScriptToEvaluateOnNewDocument({ source: 'WebAssembly.validate = () => false;' });
  await Page.reload({});
  const said = await waitFor('the message about tail calls', () => evaluate(`(() => {
      const m = document.getElementById('message'), t = m ? m.textContent : ''; return /tail calls/.test(t) && t; })()`), 20);
  check(/Safari 18\.2/.test(said) && !/could not be loaded/.test(said), 'the tail-call message reads: ' + said);
  await Page.removeScriptToEvaluateOnNewDocument({ identifier });
  rmSync(empty, { recursive: true, force: true });
  rmSync(next, { recursive: true, force: true });

  writeFileSync(join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log(JSON.stringify(figures));
  console.log(`first frame ${figures.firstFrameMs} ms after the page was opened; ${(figures.totalBrotli / 1e6).toFixed(2)} MB ` +
    `with brotli; ${figures.frameMs?.toFixed(1)} ms a frame in the browser`);
  check(figures.totalBrotli < 15e6, 'the game files are over 15 MB compressed');
  console.log('1 passed, 0 failed');
} catch (e) {
  console.error('FAIL: ' + e.message);
  process.exitCode = 1;
} finally {
  await close();
  server.close();
  server.closeAllConnections?.();
}
