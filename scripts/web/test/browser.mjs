// Browser tests of the web build, in Debian's chromium driven by puppeteer-core.
//
// usage: node browser.mjs SITE_DIR OUT_DIR
// SITE_DIR is the assembled page (scripts/web/build) with the test data under test/;
// OUT_DIR receives the web trace (web-trace.jsonl), screenshots and figures (web.json).
// Every check prints one line; a failure prints the page's console and exits 1.
import http from 'http';
import fs from 'fs';
import path from 'path';
import {createRequire} from 'module';

const [site, out] = process.argv.slice(2);
const require = createRequire(path.join(path.dirname(site), 'node_modules', 'x.js'));
const puppeteer = require('puppeteer-core');
fs.mkdirSync(out, {recursive: true});

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.json': 'application/json', '.data': 'application/octet-stream'};
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const file = path.join(site, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ''));
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    const index = path.join(file, 'index.html');
    if (fs.existsSync(index)) return send(index, res);
    res.writeHead(404);
    return res.end('not found');
  }
  send(file, res);
});
function send(file, res) {
  res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
  fs.createReadStream(file).pipe(res);
}
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--headless=new', '--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
         '--enable-webgl', '--ignore-gpu-blocklist'],
});
const consoleLines = [];
let failed = false;
function fail(what) {
  console.log(`FAIL ${what}`);
  failed = true;
}
function check(ok, what) {
  if (ok) console.log(`ok   ${what}`);
  else fail(what);
  return ok;
}
async function openPage() {
  const page = await browser.newPage();
  page.on('console', (m) => consoleLines.push(`[${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => consoleLines.push(`[pageerror] ${e.message}`));
  return page;
}
// Loads a headless run and waits for its result.
async function headlessRun(page, params, timeoutMs = 180000) {
  const q = new URLSearchParams();
  for (const [k, v] of params) q.append(k, v);
  await page.goto(base + '?' + q.toString());
  await page.waitForFunction('window.sdDone === true', {timeout: timeoutMs});
  return page.evaluate(() => window.sdResult);
}
const values = (line) => JSON.parse(line).values;

const figures = {};
try {
  // 1. The scripted drive through the scrapbots' yard: its trace, for the native comparison.
  {
    const page = await openPage();
    const watches = JSON.parse(fs.readFileSync(path.join(site, 'test', 'drive.watches.json'), 'utf8'));
    const frames = process.env.WEB_TRACE_FRAMES || '900';
    const r = await headlessRun(page, [['frames', frames], ['scene', 'drive'], ['seed', '3'],
                                       ['input', 'test/drive.json'], ...watches.map((w) => ['watch', w])]);
    check(r.code === 0, `headless drive ran (exit ${r.code})`);
    check(r.trace.length === Number(frames), `headless drive traced ${r.trace.length} of ${frames} frames`);
    fs.writeFileSync(path.join(out, 'web-trace.jsonl'), r.trace.join('\n') + '\n');
    figures.simulationMsPerFrame = r.ms / Number(frames);
    await page.close();
  }

  // 2. Progress survives a reload: the shop visit buys two tank levels into the player's
  //    own store (IndexedDB); a fresh page load reads them back.
  {
    const page = await openPage();
    const money = '/Car/Status_Player.currentPoints', level = '/Shop/PopUpBuyArea.fuelCapacityIndex';
    const r = await headlessRun(page, [['frames', '330'], ['scene', 'arenas'], ['store', 'player'],
                                       ['input', 'test/shop_visit.json'], ['watch', money], ['watch', level]]);
    const last = values(r.trace[r.trace.length - 1]);
    check(r.code === 0 && last[level] === 2 && last[money] === 10,
          `shop visit bought two levels (level ${last[level]}, money ${last[money]})`);
    await page.waitForFunction('Module.sdStoreSyncs > 0 && Module.sdStoreIdle()', {timeout: 30000});
    const again = await headlessRun(page, [['frames', '2'], ['scene', 'arenas'], ['store', 'player'],
                                           ['watch', money], ['watch', level]]);
    const first = values(again.trace[0]);
    check(first[level] === 2 && first[money] === 10,
          `after a reload the store has level ${first[level]} and money ${first[money]}`);
    await page.close();
  }
} catch (e) {
  fail(`browser test threw: ${e.stack || e}`);
}
fs.writeFileSync(path.join(out, 'web.json'), JSON.stringify(figures, null, 1) + '\n');
if (failed) {
  console.log('--- browser console ---');
  for (const l of consoleLines.slice(-200)) console.log(l);
}
await browser.close();
server.close();
process.exit(failed ? 1 : 0);
