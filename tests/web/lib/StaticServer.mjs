// Serves a folder on 127.0.0.1 as a static host set up for a game's page
// serves it: plain files with their types, gzip for all but the pictures
// (compressed already) when the browser accepts it, Last-Modified and an ETag
// of the bytes with their 304s, no caching headers. The ETag matters: two
// builds written within one second share a Last-Modified, and a browser
// asking with only that would keep the older one. Counts the bytes it sends, so a test can set the browser's own
// network figures beside what left the server (the offline worker's fetches
// included).
import { createServer } from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { createHash } from 'node:crypto';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': ['text/html; charset=utf-8', true],
  '.js': ['text/javascript; charset=utf-8', true],
  '.mjs': ['text/javascript; charset=utf-8', true],
  '.wasm': ['application/wasm', true],
  '.webmanifest': ['application/manifest+json', true],
  '.json': ['application/json', true],
  '.png': ['image/png', false],
  '.data': ['application/octet-stream', true],
};

export async function StartStaticServer(root, { timeoutMs = 15000 } = {}) {
  if (!existsSync(root)) throw new Error(`nothing to serve: ${root} does not exist`);
  let served = path.resolve(root);
  const zipped = new Map();  // path -> { mtimeMs, size, body }
  const tags = new Map();  // path -> { mtimeMs, size, tag }
  const stats = { requests: 0, bytes: 0, byPath: new Map() };

  const server = createServer((req, res) => {
    let body = null;
    try {
      const url = new URL(req.url, 'http://127.0.0.1');
      let rel = decodeURIComponent(url.pathname);
      if (rel.endsWith('/')) rel += 'index.html';
      const file = path.resolve(served, '.' + rel);
      if (!file.startsWith(served + path.sep) || !existsSync(file) || !statSync(file).isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        res.end('not found');
        return;
      }
      const st = statSync(file);
      const modified = new Date(Math.floor(st.mtimeMs / 1000) * 1000).toUTCString();
      let t = tags.get(file);
      if (!t || t.mtimeMs !== st.mtimeMs || t.size !== st.size) {
        t = { mtimeMs: st.mtimeMs, size: st.size,
          tag: `"${createHash('sha256').update(readFileSync(file)).digest('hex').slice(0, 32)}"` };
        tags.set(file, t);
      }
      // An If-None-Match decides when it is there, as HTTP has it.
      const match = req.headers['if-none-match'];
      if (match !== undefined ? match === t.tag : req.headers['if-modified-since'] === modified) {
        res.writeHead(304, { 'Last-Modified': modified, ETag: t.tag });
        res.end();
        return;
      }
      const [type, compressible] = types[path.extname(file)] || ['application/octet-stream', false];
      const headers = { 'Content-Type': type, 'Last-Modified': modified, ETag: t.tag };
      if (compressible && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        let z = zipped.get(file);
        if (!z || z.mtimeMs !== st.mtimeMs || z.size !== st.size) {
          z = { mtimeMs: st.mtimeMs, size: st.size, body: gzipSync(readFileSync(file), { level: 9 }) };
          zipped.set(file, z);
        }
        body = z.body;
        headers['Content-Encoding'] = 'gzip';
        headers.Vary = 'Accept-Encoding';
      } else {
        body = readFileSync(file);
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
      stats.requests++;
      stats.bytes += body.length;
      stats.byPath.set(rel, (stats.byPath.get(rel) || 0) + body.length);
    } catch (e) {
      if (!res.headersSent) res.writeHead(500, { 'Content-Type': 'text/plain' });
      res.end(String(e));
    }
  });
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`static server did not listen within ${timeoutMs} ms`)), timeoutMs);
    server.once('error', (e) => { clearTimeout(timer); reject(e); });
    server.listen(0, '127.0.0.1', () => { clearTimeout(timer); resolve(); });
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stats,
    /** Serves another folder from now on (a new build uploaded over the old). */
    Serve(folder) {
      served = path.resolve(folder);
    },
    ResetStats() {
      stats.requests = 0;
      stats.bytes = 0;
      stats.byPath.clear();
    },
    async Stop() {
      server.closeAllConnections?.();
      await new Promise((r) => server.close(() => r()));
    },
  };
}
