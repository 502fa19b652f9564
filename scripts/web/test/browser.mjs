// Browser tests of the web build, in Debian's chromium driven by puppeteer-core.
//
// usage: node browser.mjs SITE_DIR OUT_DIR
// SITE_DIR is the assembled page (scripts/web/build) with the test data under test/;
// OUT_DIR receives the web trace (web-trace.jsonl), screenshots and figures (web.json).
// Every check prints one line; a failure prints the page's console and exits 1.
import fs from 'fs';
import path from 'path';
import {createRequire} from 'module';
import {serve} from '../server.mjs';
import {phoneTests} from './phone.mjs';

const [site, out] = process.argv.slice(2);
const require = createRequire(path.join(path.dirname(site), 'node_modules', 'x.js'));
const puppeteer = require('puppeteer-core');
fs.mkdirSync(out, {recursive: true});

const server = await serve(site, '127.0.0.1', 0);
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

  // 3. The game in the page, played by touch: the first frame, PLAY, a drag on the joystick
  //    area moves the car, the shop's buttons buy a tank level, and a reload finds it.
  //    In a browser context of its own, so the store starts empty.
  {
    const context = await browser.createBrowserContext();
    let page = await context.newPage();
    page.on('console', (m) => consoleLines.push(`[${m.type()}] ${m.text()}`));
    page.on('pageerror', (e) => consoleLines.push(`[pageerror] ${e.message || e}`));
    await page.setViewport({width: 540, height: 960, hasTouch: true, isMobile: true});
    const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
    const pos = '/Car.position', money = '/Car/Status_Player.currentPoints';
    const level = '/Shop/PopUpBuyArea.fuelCapacityIndex', screen = '/Shop/Screen.active';
    const url = (extra) => {
      const q = new URLSearchParams(extra);
      for (const w of [pos, money, level, screen]) q.append('watch', w);
      return base + '?' + q.toString();
    };
    const latest = async () => {
      const t = await page.evaluate(() => window.readTrace());
      return t.length ? values(t[t.length - 1]) : {};
    };
    const frames = async () => (await page.evaluate(() => window.readTrace())).length;
    // Mean brightness of the canvas's pixels (0..255): a drawn frame is far from black.
    const brightness = () => page.evaluate(() => {
      const c = document.getElementById('canvas');
      const probe = document.createElement('canvas');
      probe.width = 54;
      probe.height = 96;
      const g = probe.getContext('2d');
      g.drawImage(c, 0, 0, probe.width, probe.height);
      const d = g.getImageData(0, 0, probe.width, probe.height).data;
      let sum = 0;
      for (let i = 0; i < d.length; i += 4) sum += (d[i] + d[i + 1] + d[i + 2]) / 3;
      return sum / (d.length / 4);
    });
    // A finger pressed at (x, y) in CSS pixels, moved by (dx, dy) in steps, held, lifted.
    const drag = async (x, y, dx, dy, holdMs) => {
      await page.touchscreen.touchStart(x, y);
      for (let i = 1; i <= 5; ++i) {
        await page.touchscreen.touchMove(x + dx * i / 5, y + dy * i / 5);
        await sleep(20);
      }
      await sleep(holdMs);
      await page.touchscreen.touchEnd();
    };
    const play = async () => {
      await page.waitForFunction('window.sdStarted && window.readTrace().length > 5', {timeout: 60000});
      await sleep(300);
      await page.touchscreen.tap(270, 574);  // PLAY on the start screen
      await sleep(500);
      // The tap asked for full screen (the phone tests check it); these checks play in the page.
      // Headless chromium drops the emulated phone when it goes full screen: set it again.
      await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
      await sleep(200);
      await page.setViewport({width: 540, height: 960, hasTouch: true, isMobile: true});
    };

    await page.goto(url({}));
    await page.waitForFunction('window.sdStarted && window.readTrace().length > 5', {timeout: 60000});
    const lit = await brightness();
    check(lit > 20, `the first frames are drawn (mean brightness ${lit.toFixed(0)})`);
    await page.screenshot({path: path.join(out, 'web-start.png')});
    await play();

    // Frame rate while playing: frames traced over three seconds of the page's clock.
    const f0 = await frames(), t0 = Date.now();
    await sleep(3000);
    figures.webFps = (await frames() - f0) / ((Date.now() - t0) / 1000);

    const before = (await latest())[pos];
    await drag(270, 760, 0, -200, 1500);  // up the joystick area: full ahead
    await sleep(300);
    const after = (await latest())[pos];
    const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
    check(moved > 3, `a drag on the joystick area drove the car ${moved.toFixed(1)} m`);
    await page.screenshot({path: path.join(out, 'web-drive.png')});

    // A fresh load (the same store): drive left into the shop, open the fuel tab, buy.
    await page.goto(url({input: 'test/money.json', scene: 'arenas'}));
    await play();
    await drag(270, 760, -200, 0, 900);
    await page.waitForFunction((w) => {
      const t = window.readTrace();
      return t.length && JSON.parse(t[t.length - 1]).values[w] === true;
    }, {timeout: 20000}, screen);
    await sleep(500);
    await page.touchscreen.tap(435, 522);  // the FUEL tab
    await sleep(400);
    await page.screenshot({path: path.join(out, 'web-shop.png')});
    await page.touchscreen.tap(443, 642);  // the first row's price button: the tank
    // The page is closed the moment the purchase shows: the store must keep it all the same.
    await page.waitForFunction((w) => {
      const t = window.readTrace();
      return t.length && JSON.parse(t[t.length - 1]).values[w] === 1;
    }, {timeout: 5000, polling: 'raf'}, level);
    const bought = await latest();
    await page.close();
    check(bought[level] === 1 && bought[money] === 280,
          `the shop's buy button bought tank level ${bought[level]} (money ${bought[money]}); the page closed at once`);

    // Opened again without the money script: what the store kept.
    page = await context.newPage();
    page.on('console', (m) => consoleLines.push(`[${m.type()}] ${m.text()}`));
    await page.setViewport({width: 540, height: 960, hasTouch: true, isMobile: true});
    await page.goto(url({scene: 'arenas'}));
    await page.waitForFunction('window.sdStarted && window.readTrace().length > 5', {timeout: 60000});
    const kept = await latest();
    check(kept[level] === 1 && kept[money] === 280,
          `opened again, the page has tank level ${kept[level]} and money ${kept[money]}`);
    await page.screenshot({path: path.join(out, 'web-reloaded.png')});
    await context.close();
  }

  // 4. The page as a phone meets it (phone.mjs).
  await phoneTests({browser, base, site, out, check, consoleLines, figures});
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
