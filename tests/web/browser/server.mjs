// A static file server for the page folder on 127.0.0.1 and a free port. It serves files
// inside the folder only, with the types the browser insists on (a .wasm must be
// application/wasm to be compiled while it streams in).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

/** An empty page on the page's own origin: it can reach the page's storage while the page is closed. */
export const BLANK_PATH = '/__blank__';

/** The file a request path names inside `root`, or null when it would leave the folder. */
export function fileFor(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split('?')[0]);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  const base = path.resolve(root);
  return file === base || file.startsWith(base + path.sep) ? file : null;
}

/** Serves `root`; resolves to { url, close } once listening. */
export async function serve(root) {
  const server = createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    if (req.url.split('?')[0] === BLANK_PATH) {
      res.writeHead(200, { 'Content-Type': TYPES['.html'] }).end('<!doctype html><title>blank</title>');
      return;
    }
    let file = fileFor(root, req.url);
    try {
      if (file && (await stat(file)).isDirectory()) file = path.join(file, 'index.html');
      const body = await readFile(file ?? '');
      const type = TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
      res.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' });
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      // The browser asks for an icon by itself; its absence is no fault of the page.
      if (req.url === '/favicon.ico') res.writeHead(204).end();
      else res.writeHead(404, { 'Content-Type': TYPES['.txt'] }).end('not found\n');
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
