// Starts the game on the page. It checks that the browser can draw it (WebGL 2), loads the
// game's files with a progress bar over their bytes, loads the Recast module the navigation
// needs, turns the URL's parameters into the game's command line and runs it. Around the
// game it keeps what a phone needs: sound stops while the page is hidden, the store is
// written out when the page is hidden or closed, the first tap asks for full screen, and a
// service worker keeps the files for the next, possibly offline, visit.
//
// With ?frames=N the run is headless, like the native runner's --headless: scene, seed, dt,
// input (a script fetched from that URL), watch (repeatable) and trace-every map to the
// options of the same names; store=player keeps the player's own store (the one a reload
// finds again) instead of a throw-away one. The run's result is left on window.sdResult:
// {code, trace: [JSON lines], ms: the run's wall time}, and window.sdDone is set.
// window.sdLoad tells what the start cost: {bytes, files, wasmMs (compiled), startMs (main
// called), firstFrameMs}, in ms since the page was opened.
const q = new URLSearchParams(location.search);
const headless = q.has('frames');
const canvas = document.getElementById('canvas');
const loading = document.getElementById('loading');
const fill = document.getElementById('fill');
const label = document.getElementById('label');

function showProblem(title, html) {
  loading.remove();
  document.getElementById('problem-title').textContent = title;
  document.getElementById('problem-text').innerHTML = html;
  document.getElementById('problem').style.display = 'flex';
  window.sdProblem = title;
}

function hasWebGL2() {
  try {
    return !!document.createElement('canvas').getContext('webgl2');
  } catch (e) {
    return false;
  }
}

// Reads a stream to its end, handing each chunk to onChunk.
async function readChunks(stream, onChunk) {
  const reader = stream.getReader();
  for (;;) {
    const {done, value} = await reader.read();
    if (done) return;
    onChunk(value);
  }
}

// A file's bytes, each arriving chunk counted by onBytes (decoded bytes, as build.json counts them).
async function fetchBytes(url, onBytes) {
  const res = await fetch(url);
  if (!res.ok) throw new Error(`${url}: HTTP ${res.status}`);
  const parts = [];
  let n = 0;
  await readChunks(res.body, (value) => {
    parts.push(value);
    n += value.length;
    onBytes(value.length);
  });
  const out = new Uint8Array(n);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

// Every AudioContext the game's OpenAL makes, so a hidden page can silence them.
const audioContexts = [];
const BaseAudioContext = window.AudioContext || window.webkitAudioContext;
if (BaseAudioContext) {
  window.AudioContext = class extends BaseAudioContext {
    constructor(...args) {
      super(...args);
      audioContexts.push(this);
    }
  };
}
window.sdAudioStates = () => audioContexts.map((c) => c.state);
const activated = () => !navigator.userActivation || navigator.userActivation.hasBeenActive;

// The page is being hidden or closed: write out now what the last commits changed.
function flushStore() {
  if (window.Module && Module.sdSyncStore) Module.sdSyncStore();
}
document.addEventListener('visibilitychange', () => {
  for (const c of audioContexts) {
    if (document.hidden && c.state === 'running') c.suspend();
    else if (!document.hidden && c.state === 'suspended' && activated()) c.resume();
  }
  if (document.hidden) flushStore();
});
window.addEventListener('pagehide', flushStore);

// The first tap asks for full screen and, where the browser allows, holds the phone upright.
function askFullScreen() {
  const root = document.documentElement;
  if (document.fullscreenElement || !root.requestFullscreen) return;
  if (matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches) return;
  root.requestFullscreen({navigationUI: 'hide'})
    .then(() => (screen.orientation && screen.orientation.lock ? screen.orientation.lock('portrait') : null))
    .catch(() => {});
}

async function main() {
  if (!headless && !hasWebGL2()) {
    showProblem('This browser cannot draw the game',
                '<p>Scrapdash draws with WebGL 2, which this browser has switched off or cannot give ' +
                'on this device.</p><ul>' +
                '<li>Turn on hardware (graphics) acceleration in the browser\'s settings, then reload.</li>' +
                '<li>Update the browser, or open the page in a current Chrome, Firefox or Safari.</li>' +
                '<li>On a computer, updating the graphics driver can bring WebGL 2 back.</li></ul>');
    return;
  }

  const args = [];
  const files = [];
  if (headless) {
    args.push('--headless', '--frames', q.get('frames'), '--trace', '/run/trace.jsonl');
    for (const name of ['scene', 'seed', 'dt', 'trace-every'])
      if (q.has(name)) args.push('--' + name, q.get(name));
    for (const w of q.getAll('watch')) args.push('--watch', w);
    // A throw-away store, unless the run is to keep the player's progress.
    if (q.get('store') !== 'player') args.push('--prefs', '/run/prefs.db');
  } else {
    // A window run: the same parameters trace it (read back with readTrace()) and give it a script.
    if (q.has('scene')) args.push('--scene', q.get('scene'));
    if (q.has('watch')) {
      args.push('--trace', '/run/trace.jsonl');
      for (const w of q.getAll('watch')) args.push('--watch', w);
    }
  }
  if (q.has('input')) {
    const res = await fetch(q.get('input'));
    if (!res.ok) throw new Error('cannot fetch the input script ' + q.get('input') + ': ' + res.status);
    files.push(['/run/input.json', await res.text()]);
    args.push('--input', '/run/input.json');
  }
  if (q.has('verbose')) args.push('--verbose');

  // The game's files, fetched side by side under one progress bar (build.json gives their
  // sizes); the wasm module compiles while it arrives, the Recast module starts once it is in.
  const names = ['recast/recast-navigation.wasm-compat.js', 'scrapdash.js', 'scrapdash.wasm', 'scrapdash.data'];
  let total = 0, got = 0;
  const mb = (n) => (n / 1048576).toFixed(1);
  const bar = document.getElementById('bar');
  const progress = (n) => {
    got += n;
    const pct = total ? Math.min(100, (100 * got) / total) : 0;
    fill.style.width = pct.toFixed(1) + '%';
    bar.setAttribute('aria-valuenow', pct.toFixed(0));
    label.textContent = total ? `Loading ${mb(got)} of ${mb(total)} MB` : `Loading ${mb(got)} MB`;
  };
  fetch('build.json').then((r) => r.json()).then((b) => {
    total = names.reduce((sum, n) => sum + ((b.sizes || {})[n] || 0), 0);
    progress(0);
  }).catch(() => {});
  const blobUrl = (bytes) => URL.createObjectURL(new Blob([bytes], {type: 'text/javascript'}));
  const recastReady = fetchBytes(names[0], progress)
                        .then((bytes) => import(blobUrl(bytes)))
                        .then((m) => m.default());
  const wasmModule = fetch(names[2]).then((res) => {
    if (!res.ok) throw new Error(`${names[2]}: HTTP ${res.status}`);
    const [counted, compiled] = res.body.tee();
    readChunks(counted, (value) => progress(value.length)).catch(() => {});  // compiling reports a failure
    return WebAssembly.compileStreaming(new Response(compiled, {headers: {'Content-Type': 'application/wasm'}}));
  });
  const [gameJs, data] = await Promise.all([fetchBytes(names[1], progress), fetchBytes(names[3], progress)]);
  const loaded = {};
  wasmModule.then(() => {
    loaded.wasmMs = performance.now();
  });

  // The trace lines written so far (a window run writes one per frame).
  window.readTrace = () => {
    try {
      return Module.FS.readFile('/run/trace.jsonl', {encoding: 'utf8'}).split('\n').filter((l) => l.length);
    } catch (e) {
      return [];
    }
  };
  let lastError = '';
  window.Module = {
    canvas,
    noInitialRun: true,
    // The module compiled while it downloaded; the packaged content is already here.
    instantiateWasm: (imports, receive) => {
      wasmModule.then((m) => WebAssembly.instantiate(m, imports).then((inst) => receive(inst, m)))
        .catch((e) => {
          console.error(e);
          showProblem('The game could not load', '<p>Its code did not start. Reload the page.</p>');
        });
      return {};
    },
    getPreloadedPackage: () => data.buffer,
    locateFile: (p) => new URL(p, location.href).href,
    print: (s) => console.log(s),
    printErr: (s) => {
      if (s.startsWith('scrapdash: ')) lastError = s.slice(11);
      console.error(s);
    },
    preRun: [() => {
      Module.FS.mkdir('/run');
      for (const [path, text] of files) Module.FS.writeFile(path, text);
    }],
    onRuntimeInitialized: () => recastReady.then((recast) => {
      Module.recast = recast;
      loading.remove();
      window.sdStarted = true;
      const start = performance.now();
      if (!headless) {
        canvas.addEventListener('touchend', askFullScreen, {once: true});
        canvas.addEventListener('click', askFullScreen, {once: true});
      }
      const code = Module.callMain(args);
      const ms = performance.now() - start;
      window.sdLoad = {bytes: got, files: names.length, wasmMs: loaded.wasmMs, startMs: start, firstFrameMs: null};
      if (!headless) {
        if (typeof code === "number" && code !== 0) {
          showProblem('The game could not start', '<p></p>');
          document.querySelector('#problem-text p').textContent = lastError || `exit code ${code}`;
          return;
        }
        requestAnimationFrame(() => {
          window.sdLoad.firstFrameMs = performance.now();
        });
        // Kept for the next visit once the game runs (the files are in the HTTP cache by now).
        if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
        return;
      }
      let trace = [];
      try {
        trace = Module.FS.readFile('/run/trace.jsonl', {encoding: 'utf8'}).split('\n').filter((l) => l.length);
      } catch (e) {
        console.error('no trace was written: ' + e);
      }
      window.sdResult = {code, trace, ms};
      window.sdDone = true;
    }),
  };
  const script = document.createElement('script');
  script.src = blobUrl(gameJs);
  document.body.appendChild(script);
}

main().catch((e) => {
  console.error(e);
  showProblem('The game could not load',
              '<p>Part of the game did not arrive. Check the connection and reload the page.</p>');
});
