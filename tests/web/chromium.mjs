// Headless Chromium on a phone-sized touch screen, driven over the DevTools protocol, for the browser
// build's test and bench: a browser with a profile of its own, and the page's helpers.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const require = createRequire(import.meta.url);
const CDP = require('chrome-remote-interface');

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
export const phone = { width: 390, height: 844, deviceScaleFactor: 1, mobile: true };

// A browser with a fresh profile that lasts until close() (a reload keeps it).
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'bramble-chromium-'));
  const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--no-first-run', '--no-default-browser-check', '--disable-background-timer-throttling',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--autoplay-policy=document-user-activation-required',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0',
    `--window-size=${phone.width},${phone.height}`, 'about:blank'];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) flags.unshift('--no-sandbox');
  // A process group of its own, so that close() ends its helper processes too.
  const browser = spawn(process.env.BRAMBLE_CHROMIUM || 'chromium', flags,
    { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  const port = await new Promise((resolve, reject) => {
    let text = '';
    browser.stderr.on('data', (d) => {
      text += d;
      const m = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(text);
      if (m) resolve(+m[1]);
    });
    browser.on('exit', () => reject(new Error('chromium exited: ' + text)));
    setTimeout(() => reject(new Error('chromium did not start: ' + text)), 30000).unref();
  });
  const target = (await CDP.List({ port })).find((t) => t.type === 'page');
  const client = await CDP({ port, target });
  return {
    client,
    async close() {
      await client.close().catch(() => {});
      const exited = new Promise((r) => (browser.exitCode === null ? browser.once('exit', r) : r()));
      try {
        process.kill(-browser.pid, 'SIGTERM');
      } catch {}
      await Promise.race([exited, sleep(5000)]);
      await sleep(200);
      try {
        rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
      } catch (e) {
        console.error(`left ${profile}: ${e.message}`);
      }
    },
  };
}

// The page's helpers over one client: its console lines, expressions, waits, taps and pictures.
export async function pageOf(client, { verbose = false } = {}) {
  const { Page, Runtime, Emulation, Input } = client;
  const log = [];
  Runtime.consoleAPICalled(({ type, args }) => {
    const line = args.map((a) => a.value ?? a.description ?? '').join(' ');
    log.push(line);
    log.kinds.push(type);
    if (verbose) console.log('page: ' + line);
  });
  log.kinds = [];
  Runtime.exceptionThrown(({ exceptionDetails: e }) => {
    log.push('exception: ' + e.text + ' ' + (e.exception?.description ?? ''));
    log.kinds.push('exception');
    if (verbose) console.log('page: ' + log[log.length - 1]);
  });
  await Promise.all([Page.enable(), Runtime.enable()]);
  await Emulation.setDeviceMetricsOverride(phone);
  await Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 1 });

  const page = {
    log,
    async evaluate(expression) {
      const r = await Runtime.evaluate({ expression, returnByValue: true, awaitPromise: true }).catch((e) => {
        e.betweenDocuments = true; // the page navigated or was not there to ask
        throw e;
      });
      if (r.exceptionDetails) throw new Error('in the page: ' + (r.exceptionDetails.exception?.description ?? r.exceptionDetails.text));
      return r.result.value;
    },
    // Asks again until the answer is true; a question the page could not take (it was between two
    // documents) counts as not yet.
    async waitFor(what, test, seconds) {
      let why = '';
      for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(100)) {
        try {
          const v = await test();
          if (v) return v;
        } catch (e) {
          if (!e.betweenDocuments) throw e;
          why = ` (last: ${e.message})`;
        }
      }
      throw new Error(`${what} within ${seconds} s${why}; the page said:\n  ` + log.slice(-30).join('\n  '));
    },
    logged: (text, from = 0) => log.slice(from).some((l) => l.includes(text)),
    // One finger down and up, in CSS pixels from the top left.
    async tap(x, y) {
      await Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [{ x, y }] });
      await sleep(40);
      await Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
    },
    // A picture of the page at one picture pixel a CSS pixel, whatever the device's scale.
    async screenshot(path) {
      const { cssLayoutViewport: v } = await Page.getLayoutMetrics();
      const { data } = await Page.captureScreenshot({
        format: 'png', clip: { x: 0, y: 0, width: v.clientWidth, height: v.clientHeight, scale: 1 / page.scale },
      });
      const png = Buffer.from(data, 'base64');
      if (path) writeFileSync(path, png);
      return png;
    },
    scale: 1,
    async setScreen(metrics) {
      page.scale = metrics.deviceScaleFactor ?? 1;
      await Emulation.setDeviceMetricsOverride({ ...phone, ...metrics });
    },
    // The page has started the game: its first frame was drawn.
    firstFrame: () => page.waitFor('the first frame', () => page.evaluate('window.brambleTimes && window.brambleTimes.firstFrame'), 60),
  };
  return page;
}
