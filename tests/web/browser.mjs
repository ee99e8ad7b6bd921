// A page of the browser build in headless Chromium, driven over the DevTools protocol: serves the
// site folder on a loopback port, opens it on a phone-sized touch screen in a fresh browser profile
// (kept across reloads), and gives the test its tools (evaluate, waitFor, taps, screenshots).
import { spawn } from 'node:child_process';
import { createReadStream, mkdtempSync, mkdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';

const require = createRequire(import.meta.url);
const CDP = require('chrome-remote-interface');

export const phone = { width: 390, height: 844, deviceScaleFactor: 1 };
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function fail(why) {
  console.error('FAIL: ' + why);
  process.exitCode = 1;
  throw new Error(why);
}

// Runs `test(page)` on a fresh browser and page; always ends the browser and the server.
export async function withPage(site, out, test) {
  mkdirSync(out, { recursive: true });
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
  const profile = mkdtempSync(join(tmpdir(), 'bramble-chromium-'));
  const browser = spawn(process.env.BRAMBLE_CHROMIUM || 'chromium', [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
    '--no-first-run', '--no-default-browser-check', '--disable-background-timer-throttling',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', `--window-size=${phone.width},${phone.height}`,
    'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
  let client;
  try {
    let timer;
    const port = await new Promise((resolve, reject) => {
      let text = '';
      browser.stderr.on('data', (d) => {
        text += d;
        const m = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(text);
        if (m) resolve(+m[1]);
      });
      browser.on('exit', () => reject(new Error('chromium exited: ' + text)));
      timer = setTimeout(() => reject(new Error('chromium did not start: ' + text)), 30000);
    }).finally(() => clearTimeout(timer)); // a pending timer would hold node for its 30 s
    const target = (await CDP.List({ port })).find((t) => t.type === 'page');
    client = await CDP({ port, target });
    const { Page, Runtime, Emulation, Input } = client;
    const log = [];
    Runtime.consoleAPICalled(({ args }) => {
      log.push(args.map((a) => a.value ?? a.description ?? '').join(' '));
      if (process.env.BRAMBLE_WEB_VERBOSE) console.log('page: ' + log[log.length - 1]);
    });
    Runtime.exceptionThrown(({ exceptionDetails: e }) => {
      log.push('exception: ' + e.text + ' ' + (e.exception?.description ?? ''));
    });
    await Promise.all([Page.enable(), Runtime.enable()]);
    await Emulation.setDeviceMetricsOverride({ ...phone, mobile: true });
    await Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 1 });

    const evaluate = async (expression) =>
      (await Runtime.evaluate({ expression, returnByValue: true, awaitPromise: true })).result.value;
    const page = {
      client, log, evaluate,
      url: `http://127.0.0.1:${server.address().port}/`,
      async waitFor(what, check, seconds) {
        for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(100)) {
          const v = await check();
          if (v) return v;
        }
        fail(`${what} within ${seconds} s; the page said:\n  ` + log.slice(-30).join('\n  '));
      },
      // A tap: one finger down and up, in CSS pixels from the top left.
      async tap(x, y) {
        await Input.dispatchTouchEvent({ type: 'touchStart', touchPoints: [{ x, y }] });
        await sleep(40);
        await Input.dispatchTouchEvent({ type: 'touchEnd', touchPoints: [] });
      },
      async screenshot(name) {
        const { data } = await Page.captureScreenshot({ format: 'png' });
        const png = Buffer.from(data, 'base64');
        writeFileSync(join(out, name), png);
        return png;
      },
      // How many different colours a picture holds (the page decodes it).
      colours: (png) => evaluate(`new Promise((done) => {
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
        })`),
    };
    await test(page);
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
}
