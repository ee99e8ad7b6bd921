// Makes the page's folder from the linker's files, as a static host would serve it:
//   node site.mjs LINKED_DIR PAGE_SOURCES_DIR SITE_DIR
// The game's files get their content's hash in their names (a host may keep them forever), the page
// learns those names, the offline worker learns the build's hash and its files, and every file that
// compresses gets .gz and .br copies beside it for the host to send as they are.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [linked, sources, site] = process.argv.slice(2);
if (!linked || !sources || !site) {
  console.error('usage: node site.mjs LINKED_DIR PAGE_SOURCES_DIR SITE_DIR');
  process.exit(2);
}
const hash = (bytes, n) => createHash('sha256').update(bytes).digest('hex').slice(0, n);

rmSync(site, { recursive: true, force: true });
mkdirSync(site, { recursive: true });

const files = {}, sizes = {};
for (const name of ['bramble.js', 'bramble.wasm', 'bramble.data']) {
  const bytes = readFileSync(join(linked, name));
  const hashed = name.replace(/\.(\w+)$/, `.${hash(bytes, 10)}.$1`);
  writeFileSync(join(site, hashed), bytes);
  files[name] = hashed;
  sizes[hashed] = bytes.length;
}
const fixed = ['manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'apple-touch-icon.png', 'favicon.ico'];
for (const name of fixed) copyFileSync(join(sources, name), join(site, name));

// The build is every file the page uses: a change to any of them is a new build for the worker.
const page = readFileSync(join(sources, 'index.html'), 'utf8');
const build = hash(Buffer.concat([Buffer.from(page + JSON.stringify(files)),
  ...fixed.map((f) => readFileSync(join(sources, f))), readFileSync(join(sources, 'sw.js'))]), 12);

const marker = /\/\*SITE\*\/[^\n]*;/;
if (!marker.test(page)) throw new Error('index.html has no /*SITE*/ line');
writeFileSync(join(site, 'index.html'), page.replace(marker, () => `${JSON.stringify({ build, files, sizes })};`));
const cached = ['index.html', ...fixed, ...Object.values(files)];
writeFileSync(join(site, 'sw.js'), `const BUILD = ${JSON.stringify(build)};\nconst FILES = ${JSON.stringify(cached)};\n` +
  readFileSync(join(sources, 'sw.js'), 'utf8'));

// Pictures are compressed already; the rest shrinks to a third or less.
try {
  execFileSync('brotli', ['--version'], { stdio: 'ignore' });
} catch {
  throw new Error('no brotli program: scripts/web setup installs it');
}
for (const name of readdirSync(site)) {
  if (/\.(png|ico)$/.test(name)) continue;
  const path = join(site, name);
  execFileSync('gzip', ['-9', '-n', '-k', '-f', path]);
  execFileSync('brotli', ['-q', '11', '-k', '-f', path]);
}
console.log(`site ${build}: ${cached.length} files in ${site}`);
