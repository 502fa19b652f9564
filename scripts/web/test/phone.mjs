// The page as a phone meets it, in Debian's chromium emulating one (390 x 844 CSS pixels,
// device scale 3, touch, mobile) and touched through the DevTools protocol's touch events:
// the bytes on the wire and the first frame on a slow phone link, the loading bar, the
// start screen and play, a rotation mid-drive, a second finger taking over the steering,
// a hidden tab, the safe-area insets, the message when WebGL 2 is missing, and a second visit with the network gone. Each check prints one
// line; figures go to the shared figures object.
import path from 'path';
import {serve} from '../server.mjs';

const PHONE = {width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3};
const LANDSCAPE = {...PHONE, width: 844, height: 390, isLandscape: true};
// The link the first load is timed on: 9 Mbit/s down, 150 ms latency.
const SLOW = {offline: false, latency: 150, downloadThroughput: (9e6 / 8), uploadThroughput: (2e6 / 8)};
const WIRE_LIMIT = 2.5e6;
// The first frame's goal on that link is 3 s; past twice that the start is plainly broken. In
// between the figure is reported, as it depends on the machine the browser runs on (the page's
// own start-up after the download is CPU-bound, and software WebGL shares the cores).
const FIRST_FRAME_GOAL_MS = 3000;
// SwiftShader (the tests' software WebGL) reports its own read-backs, which a phone's GPU does
// not; and when headless chromium drops its emulated phone on going full screen (the tests set
// it again), the next touch is taken for a scroll that cannot be cancelled.
const driverNoise = (text) => /GL Driver Message|Ignored attempt to cancel a touchstart event/.test(text);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const values = (line) => JSON.parse(line).values;

export async function phoneTests({browser, base, site, out, check, consoleLines, figures}) {
  const noise = [];
  async function phonePage(context, viewport = PHONE) {
    const page = await context.newPage();
    page.on('console', (m) => {
      consoleLines.push(`[${m.type()}] ${m.text()}`);
      if ((m.type() === 'warn' || m.type() === 'warning' || m.type() === 'error') && !driverNoise(m.text()))
        noise.push(`${m.type()}: ${m.text()}`);
    });
    page.on('pageerror', (e) => {
      consoleLines.push(`[pageerror] ${e.message || e}`);
      noise.push(`pageerror: ${e.message || e}`);
    });
    page.on('response', (r) => {
      if (r.status() >= 400) noise.push(`HTTP ${r.status()} ${r.url()}`);
    });
    await page.setViewport(viewport);
    const cdp = await page.createCDPSession();
    return {page, cdp};
  }
  // Touches through the protocol: each call lists the fingers down after it.
  const touch = (cdp, type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  const tap = async (cdp, x, y) => {
    await touch(cdp, 'touchStart', [{x, y, id: 1}]);
    await sleep(60);
    await touch(cdp, 'touchEnd', []);
  };
  const watchUrl = (server, params, watches) => {
    const q = new URLSearchParams(params);
    for (const w of watches) q.append('watch', w);
    return server + '?' + q.toString();
  };
  const latest = async (page) => {
    const t = await page.evaluate(() => (window.readTrace ? window.readTrace() : []));
    return t.length ? values(t[t.length - 1]) : {};
  };
  const traced = async (page) => page.evaluate(() => (window.readTrace ? window.readTrace().length : 0));
  const pos = '/Car.position', state = '/Shell/ShellFlow.state', stick = '/Joystick/Joystick_Inputs.JoystickVec';
  const playAt = {x: 195, y: 508};  // PLAY on the start screen at 390 x 844
  const stickAt = {x: 195, y: 700};  // the lower screen: the joystick area
  const moved = (a, b) => Math.hypot(b[0] - a[0], b[2] - a[2]);

  // 1. The first visit on the slow link: bytes on the wire until the first frame, the loading bar.
  {
    const context = await browser.createBrowserContext();
    const {page, cdp} = await phonePage(context);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', SLOW);
    let wire = 0;
    cdp.on('Network.loadingFinished', (e) => {
      wire += e.encodedDataLength;
    });
    await page.goto(watchUrl(base, {}, [pos, state, stick]));
    // Mid-load: the bar shows the bytes so far.
    await page.waitForFunction(() => {
      const f = document.getElementById('fill');
      return f && parseFloat(f.style.width) > 15;
    }, {timeout: 30000});
    const mid = await page.evaluate(() => ({fill: parseFloat(document.getElementById('fill').style.width),
                                             label: document.getElementById('label').textContent}));
    await page.screenshot({path: path.join(out, 'web-loading.png')});
    check(mid.fill > 15 && mid.fill < 100 && /Loading [0-9.]+ of [0-9.]+ MB/.test(mid.label),
          `the loading bar counts the bytes (${mid.fill.toFixed(0)} %, "${mid.label}")`);
    await page.waitForFunction('window.sdLoad && window.sdLoad.firstFrameMs', {timeout: 60000});
    const load = await page.evaluate(() => window.sdLoad);
    figures.wireBytes = wire;
    figures.firstFrameSlowMs = load.firstFrameMs;
    check(wire <= WIRE_LIMIT, `first visit: ${(wire / 1e6).toFixed(2)} MB on the wire (at most 2.5 MB)`);
    check(load.firstFrameMs <= 2 * FIRST_FRAME_GOAL_MS,
          `first frame ${(load.firstFrameMs / 1000).toFixed(2)} s after the page was opened on a ` +
          `9 Mbit/s, 150 ms link (${load.firstFrameMs <= FIRST_FRAME_GOAL_MS ? 'within' : 'OVER'} the 3 s goal; ` +
          `code compiled at ${(load.wasmMs / 1000).toFixed(2)} s, main called at ${(load.startMs / 1000).toFixed(2)} s)`);
    await cdp.send('Network.emulateNetworkConditions', {...SLOW, latency: 0, downloadThroughput: -1, uploadThroughput: -1});

    // 2. PLAY by touch asks for full screen; a drag steers; the phone turns mid-drive.
    await page.waitForFunction('window.readTrace().length > 5', {timeout: 30000});
    await sleep(300);
    await page.screenshot({path: path.join(out, 'web-phone-start.png')});
    await tap(cdp, playAt.x, playAt.y);
    await sleep(500);
    check((await latest(page))[state] === 'playing', 'a tap on PLAY starts the game');
    const full = await page.evaluate(() => !!document.fullscreenElement);
    check(full, 'the first tap asked for full screen');
    // Headless chromium drops the emulated phone when it goes full screen: set it again.
    if (full) await page.evaluate(() => document.exitFullscreen().catch(() => {}));
    await sleep(200);
    await page.setViewport(PHONE);

    const start = (await latest(page))[pos];
    await touch(cdp, 'touchStart', [{...stickAt, id: 1}]);
    for (let i = 1; i <= 5; ++i) {
      await touch(cdp, 'touchMove', [{x: stickAt.x, y: stickAt.y - 30 * i, id: 1}]);
      await sleep(30);
    }
    await sleep(600);
    await page.setViewport(LANDSCAPE);  // turned sideways with the finger down
    await sleep(700);
    const sideways = await page.evaluate(() => [document.getElementById('canvas').width,
                                                document.getElementById('canvas').height]);
    const framesSideways = await traced(page);
    await touch(cdp, 'touchMove', [{x: 420, y: 200, id: 1}]);
    await sleep(400);
    await page.setViewport(PHONE);  // and upright again
    await sleep(700);
    await touch(cdp, 'touchMove', [{x: stickAt.x, y: stickAt.y - 160, id: 1}]);
    await sleep(500);
    const upright = await page.evaluate(() => [document.getElementById('canvas').width,
                                               document.getElementById('canvas').height]);
    await touch(cdp, 'touchEnd', []);
    const end = (await latest(page))[pos];
    check(sideways[0] > sideways[1] && upright[1] > upright[0] && (await traced(page)) > framesSideways + 20,
          `the frame followed the turns (${sideways.join('x')} sideways, ${upright.join('x')} upright) and kept running`);
    check(moved(start, end) > 4, `the car drove ${moved(start, end).toFixed(1)} m through the turns`);
    await page.screenshot({path: path.join(out, 'web-phone-drive.png')});

    // 3. A second finger takes over when the steering finger lifts.
    await touch(cdp, 'touchStart', [{...stickAt, id: 1}]);
    await touch(cdp, 'touchMove', [{x: stickAt.x, y: stickAt.y - 120, id: 1}]);
    await sleep(200);
    await touch(cdp, 'touchStart', [{x: stickAt.x, y: stickAt.y - 120, id: 1}, {x: 300, y: 760, id: 2}]);
    await sleep(100);
    await touch(cdp, 'touchEnd', [{x: stickAt.x, y: stickAt.y - 120, id: 1}]);  // the first finger lifts
    await sleep(200);
    const idle = (await latest(page))[stick];
    await touch(cdp, 'touchMove', [{x: 290, y: 760, id: 2}]);  // takes the joystick where it is
    await touch(cdp, 'touchMove', [{x: 60, y: 760, id: 2}]);
    await sleep(300);
    const second = (await latest(page))[stick];
    await touch(cdp, 'touchEnd', []);
    check(Math.hypot(idle[0], idle[1]) < 0.01 && second[0] < -0.5,
          `the second finger steers after the first lifts (stick ${second.map((v) => v.toFixed(2)).join(', ')})`);

    // 4. A hidden tab: no frames, no sound; back on the pause menu.
    const other = await context.newPage();
    await other.bringToFront();
    await sleep(300);
    const hiddenFrames = await traced(page);
    const audioHidden = await page.evaluate(() => window.sdAudioStates());
    await sleep(1000);
    const stillHidden = await traced(page);
    await page.bringToFront();
    await sleep(500);
    const back = await latest(page);
    check(stillHidden - hiddenFrames <= 1, `a hidden tab draws no frames (${stillHidden - hiddenFrames} in 1 s)`);
    check(audioHidden.every((s) => s !== 'running'), `a hidden tab plays no sound (audio ${audioHidden.join(', ') || 'none'})`);
    check(back[state] === 'paused', `back in the tab, the game is on the pause menu (${back[state]})`);
    await other.close();
    await page.screenshot({path: path.join(out, 'web-phone-paused.png')});

    // 5. The safe area: the game draws clear of a notch and the home bar.
    await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: 47, bottom: 34, left: 0, right: 0}});
    await sleep(400);
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {top: r.top, bottom: r.bottom, height: innerHeight};
    });
    check(box.top === 47 && box.height - box.bottom === 34,
          `the game keeps to the safe area (canvas from ${box.top} to ${box.bottom} of ${box.height})`);
    await page.screenshot({path: path.join(out, 'web-phone-notch.png')});
    await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {}});
    await context.close();
  }

  // 6. No WebGL 2: a message on the page, not a black screen.
  {
    const context = await browser.createBrowserContext();
    const {page} = await phonePage(context);
    await page.evaluateOnNewDocument(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    });
    await page.goto(base);
    await page.waitForFunction('window.sdProblem', {timeout: 20000});
    const shown = await page.evaluate(() => ({
      title: document.getElementById('problem-title').textContent,
      visible: getComputedStyle(document.getElementById('problem')).display !== 'none',
      text: document.getElementById('problem-text').textContent,
    }));
    await page.screenshot({path: path.join(out, 'web-no-webgl2.png')});
    check(shown.visible && /WebGL 2/.test(shown.text) && /acceleration/.test(shown.text),
          `without WebGL 2 the page says so: "${shown.title}"`);
    await context.close();
  }

  // 7. The second visit with the network gone: the service worker's cache starts and plays the game.
  {
    const own = await serve(site, '127.0.0.1', 0);
    const origin = `http://127.0.0.1:${own.address().port}/`;
    const context = await browser.createBrowserContext();
    const {page, cdp} = await phonePage(context);
    await page.goto(watchUrl(origin, {}, [pos, state]));
    await page.waitForFunction('window.sdLoad && window.sdLoad.firstFrameMs', {timeout: 60000});
    const cached = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const keys = await caches.keys();
      const c = await caches.open(keys.find((k) => k.startsWith('scrapdash-')));
      return {keys, entries: (await c.keys()).length};
    });
    const version = JSON.parse(await (await fetch(origin + 'build.json')).text()).version;
    check(cached.keys.includes('scrapdash-' + version) && cached.entries >= 8,
          `the service worker keeps ${cached.entries} files in scrapdash-${version}`);
    own.closeAllConnections();
    await new Promise((r) => own.close(r));
    await page.goto(watchUrl(origin, {}, [pos, state]));
    await page.waitForFunction('window.sdLoad && window.sdLoad.firstFrameMs', {timeout: 60000});
    figures.firstFrameOfflineMs = (await page.evaluate(() => window.sdLoad)).firstFrameMs;
    await page.waitForFunction('window.readTrace().length > 5', {timeout: 30000});
    await sleep(300);
    await tap(cdp, playAt.x, playAt.y);
    await sleep(400);
    const before = (await latest(page))[pos];
    await touch(cdp, 'touchStart', [{...stickAt, id: 1}]);
    await touch(cdp, 'touchMove', [{x: stickAt.x, y: stickAt.y - 150, id: 1}]);
    await sleep(1200);
    await touch(cdp, 'touchEnd', []);
    const after = (await latest(page))[pos];
    check(moved(before, after) > 3, `offline, the second visit started in ${(figures.firstFrameOfflineMs / 1000).toFixed(2)} s ` +
          `and the car drove ${moved(before, after).toFixed(1)} m`);
    await context.close();
  }

  check(noise.length === 0, `the phone runs logged no warning, error or failed request` +
        (noise.length ? ` (${noise.length}: ${noise.slice(0, 3).join(' | ')})` : ''));
}
