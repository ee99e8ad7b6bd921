// The walkers find their way the same in the browser as on the desktop: the desktop game and the
// page both trace a scene with a wall between an enemy and the player (--navtrace / ?navtrace=),
// and each walker must stand within 0.1 m of its desktop place at every sampled moment.
//   node nav.mjs SITE_DIR OUT_DIR DESKTOP_GAME [SCENE]
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';

import { fail, withPage } from './browser.mjs';

const [site, out, desktop, scene = 'TestLevel'] = process.argv.slice(2);
if (!site || !out || !desktop) {
  console.error('usage: node nav.mjs SITE_DIR OUT_DIR DESKTOP_GAME [SCENE]');
  process.exit(2);
}
const kTolerance = 0.1; // metres, between the two builds at each moment
const kDetour = 0.5; // metres off the straight line that a walker round the wall must go

// "navtrace {...}" lines: the header, the samples, the end.
function parseTrace(lines) {
  const trace = { header: null, samples: [], ended: false };
  for (const line of lines) {
    const m = /^navtrace (\{.*\})$/.exec(line.trim());
    if (!m) continue;
    const entry = JSON.parse(m[1]);
    if (entry.end) trace.ended = true;
    else if ('t' in entry) trace.samples.push(entry);
    else trace.header = entry;
  }
  return trace;
}

function desktopTrace() {
  if (!existsSync(desktop)) fail(`no desktop game at ${desktop}: build it first (cmake --workflow --preset ci)`);
  const run = spawnSync(desktop, ['--navtrace', scene], { encoding: 'utf8', timeout: 120000 });
  if (run.status !== 0) fail(`the desktop trace failed (${run.status}): ${run.stderr}`);
  return parseTrace(run.stdout.split('\n'));
}

// The page's trace, from its console.
async function browserTrace(page) {
  const opened = Date.now();
  await page.client.Page.navigate({ url: `${page.url}?navtrace=${encodeURIComponent(scene)}` });
  const trace = await page.waitFor('the whole trace in the page', () => {
    if (page.log.some((l) => /^bramble: |^exception: /.test(l))) fail('the page stopped: ' + page.log.join(' | '));
    const t = parseTrace(page.log);
    return t.ended && t;
  }, 120);
  console.log(`the page printed its trace ${((Date.now() - opened) / 1000).toFixed(1)} s after it was opened`);
  return trace;
}

// How far a walker's samples stray from the straight line between its first and last place.
function widestDetour(places) {
  const [a, b] = [places[0], places[places.length - 1]];
  const dx = b[0] - a[0], dz = b[2] - a[2], len = Math.hypot(dx, dz);
  if (len < 1e-6) return 0;
  return Math.max(...places.map((p) => Math.abs((p[0] - a[0]) * dz - (p[2] - a[2]) * dx) / len));
}

function compare(want, got) {
  const problems = [];
  if (!want.header?.baked) problems.push('the desktop did not use a baked navigation mesh');
  if (!got.header?.baked) problems.push("the page did not load the build's baked navigation mesh");
  if (got.samples.length !== want.samples.length || want.samples.length < 10)
    problems.push(`${got.samples.length} samples in the page, ${want.samples.length} on the desktop`);
  let worst = 0;
  const paths = {};
  want.samples.forEach((sample, i) => {
    const other = got.samples[i];
    if (!other || other.t !== sample.t) return problems.push(`no sample at ${sample.t} s in the page`);
    for (const w of sample.walkers) {
      (paths[w.name] ??= []).push(w.position);
      const o = other.walkers.find((x) => x.name === w.name);
      if (!o) {
        problems.push(`${w.name} is missing in the page at ${sample.t} s`);
        continue;
      }
      const d = Math.hypot(...w.position.map((v, k) => v - o.position[k]));
      worst = Math.max(worst, d);
      if (d > kTolerance)
        problems.push(`${w.name} at ${sample.t} s: desktop ${JSON.stringify(w.position)}, page ${JSON.stringify(o.position)} (${d.toFixed(3)} m apart)`);
    }
  });
  // Without a wall in the way the comparison would prove nothing about the paths.
  const detours = Object.entries(paths).map(([name, places]) => [name, widestDetour(places)]);
  const roundabout = detours.filter(([, d]) => d > kDetour);
  if (roundabout.length === 0)
    problems.push(`no walker in ${scene} goes round anything (widest detour ${Math.max(...detours.map(([, d]) => d)).toFixed(2)} m)`);
  return { problems, worst, roundabout };
}

await withPage(site, out, async (page) => {
  const want = desktopTrace();
  const got = await browserTrace(page);
  const { problems, worst, roundabout } = compare(want, got);
  console.log(`${scene}: ${want.samples.length} moments, ${want.samples[0]?.walkers.length ?? 0} walkers; ` +
    `the page is at most ${worst.toFixed(4)} m from the desktop; round the wall: ` +
    roundabout.map(([n, d]) => `${n} (${d.toFixed(2)} m off the straight line)`).join(', '));
  for (const p of problems.slice(1)) console.error('FAIL: ' + p);
  if (problems.length) fail(problems[0]);
});
