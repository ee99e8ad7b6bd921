// A page of the browser build in headless Chromium, driven over the DevTools protocol: serves the
// site folder on a loopback port as a host would, opens it on a phone-sized touch screen in a fresh
// browser profile (kept across reloads), and gives the test its tools (evaluate, waitFor, taps,
// screenshots). The browser and the page's helpers are chromium.mjs's.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { createSiteServer } from '../../app/web/serve.mjs';
import { launch, pageOf, phone, sleep } from './chromium.mjs';

export { phone, sleep };

export function fail(why) {
  console.error('FAIL: ' + why);
  process.exitCode = 1;
  throw new Error(why);
}

// Runs `test(page)` on a fresh browser and page; always ends the browser and the server.
export async function withPage(site, out, test) {
  mkdirSync(out, { recursive: true });
  const server = createSiteServer(site);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  let browser;
  try {
    browser = await launch();
    const helpers = await pageOf(browser.client, { verbose: !!process.env.BRAMBLE_WEB_VERBOSE });
    const page = {
      ...helpers,
      client: browser.client,
      url: `http://127.0.0.1:${server.address().port}/`,
      screenshot: (name) => helpers.screenshot(join(out, name)),
      // How many different colours a picture holds (the page decodes it).
      colours: (png) => helpers.evaluate(`new Promise((done) => {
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
    if (browser) await browser.close();
    server.close();
    server.closeAllConnections?.();
  }
}
