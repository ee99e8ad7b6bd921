// Serves the page's folder as a static host should (docs/web.md): the precompressed copy the browser
// accepts (brotli, else gzip), the right types, hashed files kept forever, the rest checked each time.
//   node serve.mjs SITE_DIR [PORT] [--lan]      (this machine only, unless --lan)
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.ico': 'image/x-icon', '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
};
// bramble.0123456789.wasm and the like: a new build gives a new name.
export const hashed = (name) => /\.[0-9a-f]{10}\.\w+$/.test(name);

export function headersFor(name) {
  return {
    'Content-Type': types[extname(name)] || 'application/octet-stream',
    'Cache-Control': hashed(name) ? 'public, max-age=31536000, immutable' : 'no-cache',
    'X-Content-Type-Options': 'nosniff',
  };
}

function fileIn(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  if (path.endsWith('/')) path += 'index.html';
  const file = resolve(root, '.' + path);
  return file.startsWith(root + sep) ? file : null;
}

// root: the folder, or a function giving it for each request (a test swaps builds under one address).
export function createSiteServer(root, { log } = {}) {
  return createServer((req, res) => {
    const dir = resolve(typeof root === 'function' ? root() : root);
    const answer = (status, text) => {
      res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-cache' });
      res.end(req.method === 'HEAD' ? undefined : text + '\n');
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return answer(405, 'only GET and HEAD');
    const file = fileIn(dir, new URL(req.url, 'http://host').pathname);
    let stat;
    try {
      stat = file && statSync(file);
    } catch {}
    if (!stat || !stat.isFile()) {
      if (log) log(`404 ${req.url}`);
      return answer(404, 'not found');
    }
    const headers = { ...headersFor(file), Vary: 'Accept-Encoding' };
    const accepted = String(req.headers['accept-encoding'] || '');
    let sent = file;
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (!new RegExp(`\\b${encoding}\\b`).test(accepted)) continue;
      try {
        const s = statSync(file + suffix);
        if (!s.isFile()) continue;
        headers['Content-Encoding'] = encoding;
        sent = file + suffix;
        stat = s;
        break;
      } catch {}
    }
    headers.ETag = `"${stat.size.toString(36)}-${Math.floor(stat.mtimeMs).toString(36)}${headers['Content-Encoding'] ? '-' + headers['Content-Encoding'] : ''}"`;
    if (req.headers['if-none-match'] === headers.ETag) {
      res.writeHead(304, headers);
      return res.end();
    }
    headers['Content-Length'] = stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    createReadStream(sent).pipe(res);
  });
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const args = process.argv.slice(2);
  const lan = args.includes('--lan');
  const [site, port = '8023'] = args.filter((a) => a !== '--lan');
  if (!site || !/^\d+$/.test(port)) {
    console.error('usage: node serve.mjs SITE_DIR [PORT] [--lan]');
    process.exit(2);
  }
  const host = lan ? '0.0.0.0' : '127.0.0.1';
  createSiteServer(site).listen(+port, host, () => {
    console.log(`web: http://localhost:${port}/` + (lan ? ` (and this machine's addresses on the network, port ${port})` : ''));
  });
}
