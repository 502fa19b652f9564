// A static file server for the page: `node server.mjs SITE_DIR [HOST] [PORT]` serves until
// stopped; the browser tests import serve(). Only files under the site folder are served,
// with the types the browser needs (.wasm as application/wasm for streaming compilation).
// A file with a precompressed copy beside it (NAME.br, NAME.gz: scripts/web/pack_site.mjs)
// is sent as that copy when the browser accepts its encoding. Every answer carries an ETag
// and is revalidated (no-cache), so an unchanged file costs a 304 and a new build is seen at once.
import http from 'http';
import fs from 'fs';
import path from 'path';
import {fileURLToPath} from 'url';

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
               '.wasm': 'application/wasm', '.json': 'application/json', '.data': 'application/octet-stream',
               '.png': 'image/png', '.webmanifest': 'application/manifest+json'};

// The encodings the request accepts, in the server's order of preference.
function accepted(req) {
  const header = String(req.headers['accept-encoding'] || '');
  const names = header.split(',').map((s) => s.trim().split(';'))
                  .filter(([, q]) => !q || Number(q.trim().replace(/^q=/, '')) > 0).map(([n]) => n.trim());
  return [['br', '.br'], ['gzip', '.gz']].filter(([name]) => names.includes(name));
}

export function serve(site, host = '127.0.0.1', port = 8080) {
  const root = path.resolve(site);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch (e) {
      res.writeHead(400);
      return res.end('bad request');
    }
    let file = path.resolve(root, '.' + rel);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403);
      return res.end('forbidden');
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    if (!fs.existsSync(file)) {
      res.writeHead(404);
      return res.end('not found');
    }
    let send = file, encoding = null;
    for (const [name, ext] of accepted(req)) {
      if (fs.existsSync(file + ext)) {
        send = file + ext;
        encoding = name;
        break;
      }
    }
    const st = fs.statSync(send);
    const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
    const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                     'Cache-Control': 'no-cache', 'ETag': etag, 'Vary': 'Accept-Encoding'};
    if (encoding) headers['Content-Encoding'] = encoding;
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers);
      return res.end();
    }
    headers['Content-Length'] = st.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(send).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [site, host = '127.0.0.1', port = '8080'] = process.argv.slice(2);
  const server = await serve(site, host, Number(port));
  const shown = host === '0.0.0.0' ? 'every address of this machine' : host;
  console.log(`web: serving ${site} on http://${shown}:${server.address().port}/ (Ctrl-C stops)`);
}
