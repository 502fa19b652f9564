// Finishes the assembled page for phones: `node pack_site.mjs SITE_DIR`.
//
// - build.json: the build's version (a hash of the page's files) and each file's size,
//   which the loader's progress bar counts against;
// - sw.js: the service worker (app/web/sw.js) with that version in its cache's name and the
//   list of files it keeps, so a second visit starts without the network and a new build
//   replaces the old cache;
// - NAME.br and NAME.gz beside every compressible file: precompressed copies that the
//   project's server sends with Content-Encoding, as any static host can (nginx's
//   gzip_static / brotli_static, a CDN's precompressed assets).
import crypto from 'crypto';
import fs from 'fs';
import path from 'path';
import zlib from 'zlib';

const site = path.resolve(process.argv[2]);
const shell = ['index.html', 'boot.js', 'manifest.webmanifest'];
const game = ['scrapdash.js', 'scrapdash.wasm', 'scrapdash.data', 'recast/recast-navigation.wasm-compat.js'];
const icons = fs.readdirSync(path.join(site, 'icons')).filter((f) => f.endsWith('.png')).sort()
                .map((f) => 'icons/' + f);
const cached = [...shell, ...game, ...icons];

const hash = crypto.createHash('sha256');
const sizes = {};
for (const f of cached) {
  const bytes = fs.readFileSync(path.join(site, f));
  hash.update(f).update(bytes);
  sizes[f] = bytes.length;
}
const version = hash.digest('hex').slice(0, 12);
fs.writeFileSync(path.join(site, 'build.json'), JSON.stringify({version, sizes}, null, 1) + '\n');

const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8')
                 .replace('__VERSION__', version)
                 .replace('__FILES__', JSON.stringify(['./', ...cached, 'build.json']));
fs.writeFileSync(path.join(site, 'sw.js'), worker);

const compressible = /\.(html|js|mjs|wasm|data|json|webmanifest)$/;
let raw = 0, br = 0, gz = 0;
for (const f of [...cached, 'sw.js', 'build.json']) {
  if (!compressible.test(f)) continue;
  const file = path.join(site, f);
  const bytes = fs.readFileSync(file);
  const b = zlib.brotliCompressSync(bytes, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                     [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}});
  const g = zlib.gzipSync(bytes, {level: 9});
  fs.writeFileSync(file + '.br', b);
  fs.writeFileSync(file + '.gz', g);
  raw += bytes.length;
  br += b.length;
  gz += g.length;
}
const kib = (n) => (n / 1024).toFixed(0) + ' KiB';
console.log(`web pack: version ${version}; ${kib(raw)} compress to ${kib(br)} (brotli), ${kib(gz)} (gzip)`);
