// Starts the game on the page. It loads the Recast module the navigation needs, turns the
// URL's parameters into the game's command line and runs it.
//
// With ?frames=N the run is headless, like the native runner's --headless: scene, seed, dt,
// input (a script fetched from that URL), watch (repeatable) and trace-every map to the
// options of the same names; store=player keeps the player's own store (the one a reload
// finds again) instead of a throw-away one. The run's result is left on window.sdResult:
// {code, trace: [JSON lines], ms: the run's wall time}, and window.sdDone is set.
import Recast from './recast/recast-navigation.wasm-compat.js';

const q = new URLSearchParams(location.search);
const status = document.getElementById('status');
const headless = q.has('frames');
const args = [];
const files = [];
if (headless) {
  args.push('--headless', '--frames', q.get('frames'), '--trace', '/run/trace.jsonl');
  for (const name of ['scene', 'seed', 'dt', 'trace-every'])
    if (q.has(name)) args.push('--' + name, q.get(name));
  for (const w of q.getAll('watch')) args.push('--watch', w);
  if (q.has('input')) {
    const res = await fetch(q.get('input'));
    if (!res.ok) throw new Error('cannot fetch the input script ' + q.get('input') + ': ' + res.status);
    files.push(['/run/input.json', await res.text()]);
    args.push('--input', '/run/input.json');
  }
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
if (!headless && q.has('input')) {
  const res = await fetch(q.get('input'));
  files.push(['/run/input.json', await res.text()]);
  args.push('--input', '/run/input.json');
}
if (q.has('verbose')) args.push('--verbose');

// The trace lines written so far (a window run writes one per frame).
window.readTrace = () => {
  try {
    return Module.FS.readFile('/run/trace.jsonl', {encoding: 'utf8'}).split('\n').filter((l) => l.length);
  } catch (e) {
    return [];
  }
};

const recast = await Recast();
window.Module = {
  canvas: document.getElementById('canvas'),
  recast,
  noInitialRun: true,
  print: (s) => console.log(s),
  printErr: (s) => console.error(s),
  preRun: [() => {
    Module.FS.mkdir("/run");
    for (const [path, text] of files) Module.FS.writeFile(path, text);
  }],
  onRuntimeInitialized: () => {
    status.remove();
    window.sdStarted = true;
    const start = performance.now();
    const code = Module.callMain(args);
    const ms = performance.now() - start;
    if (!headless) return;
    let trace = [];
    try {
      trace = Module.FS.readFile('/run/trace.jsonl', {encoding: 'utf8'}).split('\n').filter((l) => l.length);
    } catch (e) {
      console.error('no trace was written: ' + e);
    }
    window.sdResult = {code, trace, ms};
    window.sdDone = true;
  },
};
const script = document.createElement('script');
script.src = 'scrapdash.js';
document.body.appendChild(script);
