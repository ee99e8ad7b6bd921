// The page on a phone with a notch (a 47-pixel top inset on the page's safe-area probe): the start
// screen's sound switch is drawn below the notch and a tap there presses it; hits and kills vibrate
// through navigator.vibrate; hiding the page mid-stage brings it back on the pause screen, whose
// resume control lets the stage run on.
//   node phone.mjs SITE_DIR OUT_DIR      (OUT_DIR gets the screenshots)
import { fail, sleep, withPage } from './browser.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node phone.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
const notch = 47;

await withPage(site, out, async (page) => {
  const { evaluate, waitFor, log, tap, screenshot } = page;
  const { Page } = page.client;
  const logged = (text, from = 0) => log.slice(from).some((l) => l.includes(text));
  const gameTime = () => evaluate('Module._bramble_game_seconds ? Module._bramble_game_seconds() : -1');
  const storeHas = (key) => evaluate(`(() => {
      const b = Module.brambleReadProfileFile && Module.brambleReadProfileFile('store.db', true);
      return !!b && new TextDecoder('latin1').decode(b).includes(${JSON.stringify(key)}); })()`);
  const setHidden = (hidden) => evaluate(`(() => {
      Object.defineProperty(document, 'visibilityState', { value: '${hidden ? 'hidden' : 'visible'}', configurable: true });
      Object.defineProperty(document, 'hidden', { value: ${hidden}, configurable: true });
      document.dispatchEvent(new Event('visibilitychange')); })()`);

  // The page's own probe if it has one, else one like it; either way the notch's padding.
  await Page.addScriptToEvaluateOnNewDocument({ source: `
    window.brambleVibrations = [];
    navigator.vibrate = (pattern) => { window.brambleVibrations.push(pattern); return true; };
    document.addEventListener('DOMContentLoaded', () => {
      let probe = document.getElementById('safe-area-probe');
      if (!probe) {
        probe = document.createElement('div');
        probe.id = 'safe-area-probe';
        probe.style.cssText = 'position: fixed; visibility: hidden; pointer-events: none';
        document.body.appendChild(probe);
      }
      probe.style.setProperty('padding', '${notch}px 0px 0px 0px', 'important');
    });` });
  await Page.navigate({ url: page.url + '?verbose' }); // the game's every log line, which the test reads
  await waitFor('the first frame', () => evaluate('window.brambleTimes && window.brambleTimes.firstFrame'), 60);
  await waitFor('the start screen', () => logged('scene'), 20);
  await sleep(1500);
  await screenshot('web-phone-start.png');

  // Canvas units to page pixels: the canvas scales by its width on a tall screen.
  const box = await evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height }; })()`);
  const scale = Math.min(box.w / 1080, box.h / 1920);
  // The sound switch: 250 x 100, 30 in from the right, 58 down from the top of the safe area.
  await tap(box.x + box.w - (30 + 125) * scale, box.y + notch + (58 + 50) * scale);
  await waitFor('the sound switch to be pressed and saved', () => storeHas('Sound'), 10);
  if (await storeHas('Vibration')) fail('the tap below the notch pressed the vibration switch: the inset was not read');

  const at = (fx, fy) => tap(box.x + fx * box.w, box.y + fy * box.h);
  const started = log.length;
  await at(0.5, 0.55); // the first tap starts the level
  await sleep(500);
  const sweep = [];
  for (const fy of [0.45, 0.55, 0.5, 0.6, 0.4])
    for (const fx of [0.5, 0.35, 0.65, 0.42, 0.58, 0.28, 0.72]) sweep.push([fx, fy]);
  const felt = async () => JSON.stringify(await evaluate('window.brambleVibrations'));
  const end = Date.now() + 150 * 1000;
  let shot = 0;
  const shootUntil = async (what, done) => {
    while (!(await done())) {
      if (Date.now() > end) fail(what + ' within 150 s; the page said:\n  ' + log.slice(-30).join('\n  '));
      await at(...sweep[shot++ % sweep.length]);
      await sleep(220);
    }
  };
  // A hit comes well before an enemy can reach the player, so the stage is surely still on.
  await shootUntil('a hit that vibrates', async () => (await felt()).includes('[18]'));

  // Away and back during the stage: the pause screen, with the stage standing still.
  await setHidden(true);
  await sleep(500);
  await setHidden(false);
  await sleep(800);
  const back = await gameTime();
  await sleep(1500);
  if ((await gameTime()) !== back) fail('the stage ran on after the page came back');
  await screenshot('web-phone-back.png');
  // Resume sits 210 above the middle of the screen.
  await tap(box.x + box.w / 2, box.y + box.h / 2 - 210 * scale);
  await waitFor('the stage to run on after resume', async () => (await gameTime()) > back + 0.5, 20);

  await shootUntil('a kill that vibrates', async () => logged('KILL', started));
  await sleep(300);
  if (!(await felt()).includes('[40]')) fail('a kill vibrates; the page asked for ' + (await felt()));
});
