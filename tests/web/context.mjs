// The browser takes the page's WebGL context away (WEBGL_lose_context): the page says it is
// restoring the picture and the game's clock stands; given back, the level is drawn again. Never
// given back, the game saves and the page reloads after 5 s, with the progress kept.
//   node context.mjs SITE_DIR OUT_DIR      (OUT_DIR gets the screenshots)
import { fail, sleep, withPage } from './browser.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node context.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}

await withPage(site, out, async (page) => {
  const { evaluate, waitFor, log } = page;
  const { Page } = page.client;
  const gameTime = () => evaluate('Module._bramble_game_seconds ? Module._bramble_game_seconds() : -1');
  const lineShown = () => evaluate(`(() => { const e = document.getElementById('restoring');
      return !!e && getComputedStyle(e).display !== 'none' && e.textContent === 'Restoring the picture…'; })()`);
  const lose = () => evaluate(`(() => { const gl = Module.canvas.getContext('webgl2');
      window.brambleLoser = gl.getExtension('WEBGL_lose_context');
      window.brambleLoser.loseContext();
      return gl.isContextLost(); })()`);
  // The saved progress's keys, as the store file holds them (none before the first save).
  const storedKeys = () => evaluate(`(() => {
      const b = Module.brambleReadProfileFile && Module.brambleReadProfileFile('store.db', true);
      const text = b ? new TextDecoder('latin1').decode(b) : '';
      return ['Current lvl', 'Cash', 'UnlockedVines'].filter((k) => text.includes(k)); })()`);
  const started = async () => {
    await waitFor('the first frame', () => evaluate('window.brambleTimes && window.brambleTimes.firstFrame'), 60);
    await waitFor('the game clock to run', async () => (await gameTime()) > 1, 60);
  };

  await Page.navigate({ url: page.url });
  await started();
  await sleep(1000);
  const seenBefore = await page.colours(await page.screenshot('context-before-loss.png'));
  if (seenBefore < 40) fail(`the level looks blank before the loss (${seenBefore} colours)`);

  // Lost, then given back.
  if (!(await lose())) fail('the context could not be lost');
  await waitFor('the restoring line', lineShown, 10);
  const stood = await gameTime();
  await sleep(2000);
  if ((await gameTime()) !== stood) fail(`game time ran on while the picture was lost (${stood} s, then ${await gameTime()} s)`);
  await page.screenshot('web-restoring.png');
  await evaluate('window.brambleLoser.restoreContext()');
  await waitFor('the line to go', async () => !(await lineShown()), 10);
  await waitFor('game time to run again', async () => (await gameTime()) > stood + 0.5, 20);
  await sleep(1000);
  const seenAfter = await page.colours(await page.screenshot('context-restored.png'));
  if (seenAfter < 40 || seenAfter < seenBefore / 2)
    fail(`the picture did not come back (${seenBefore} colours before the loss, ${seenAfter} after)`);
  console.log(`restored: ${seenBefore} colours before the loss, ${seenAfter} after; game time stood at ${stood.toFixed(2)} s`);

  // Lost for good: the game saves, and the page starts again once the save is in IndexedDB.
  const keysBefore = await storedKeys();
  await evaluate('window.brambleBeforeReload = true');
  const reloaded = Page.loadEventFired();
  const lostAt = Date.now(), fromLine = log.length;
  await lose();
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error('no reload within 30 s of the loss')), 30000);
  });
  await Promise.race([reloaded, late]);
  clearTimeout(timer);
  const waited = (Date.now() - lostAt) / 1000;
  if (waited < 5) fail(`the page reloaded ${waited.toFixed(1)} s after the loss, before the 5 s wait`);
  if (!log.slice(fromLine).some((l) => l.includes('the GPU context did not come back')))
    fail('the game did not say why it starts again');
  await started();
  if (await evaluate('window.brambleBeforeReload === true')) fail('the page was not reloaded');
  const keysAfter = await storedKeys();
  if (keysAfter.length < 3) fail(`the saved progress lacks keys after the reload (${JSON.stringify(keysAfter)}, before ${JSON.stringify(keysBefore)})`);
  if (await lineShown()) fail('the restoring line is still shown after the reload');
  console.log(`reloaded ${waited.toFixed(1)} s after the loss; stored keys before ${JSON.stringify(keysBefore)}, after ${JSON.stringify(keysAfter)}`);
});
