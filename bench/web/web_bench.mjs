// The browser edition's size and speed: what the page transfers, compressed; the time from
// navigation to the first possible calculation against a static page with the same controls and
// no engine, side by side in one headless chromium; and a line in WebAssembly against the native
// engine, over the first half of the lines and once warm over the second.
// Usage: node web_bench.mjs SITE_FOLDER NATIVE_TERMULO_CLI LINES_FILE [ROUNDS]
import {spawn, spawnSync} from 'node:child_process';
import {cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

// Chromium refuses to start as root with its sandbox on; an ordinary user keeps it.
const chromiumArgs = [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
  '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const {chromium} = createRequire(join(root, 'tests/web/package.json'))('playwright-core');
const [site, nativeCli, linesFile, roundsText] = process.argv.slice(2);
// Visits of each page at start-up: one takes some tens of milliseconds, so that many are cheap.
const rounds = Number(roundsText || 41);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Size: every file of the site, which the service worker fetches on the first visit.
let raw = 0;
let gzip = 0;
let brotli = 0;
for (const name of readdirSync(site)) {
  const bytes = readFileSync(join(site, name));
  raw += bytes.length;
  gzip += gzipSync(bytes, {level: 9}).length;
  brotli += brotliCompressSync(bytes, {params: {[constants.BROTLI_PARAM_QUALITY]: 11}}).length;
}
console.log(`transfer: ${(raw / 1000).toFixed(1)} kB raw, ${(gzip / 1000).toFixed(1)} kB gzip, ` +
            `${(brotli / 1000).toFixed(1)} kB brotli (target 150 kB)`);

// Start-up. The static page is the real page's dialog as it stands once built, without its
// scripts, served from the same folder by the same server.
const scratch = mkdtempSync(join(tmpdir(), 'termulo-bench-'));
const folder = join(scratch, 'site');
cpSync(site, folder, {recursive: true});
const server = await new Promise((ready) => {
  const child = spawn(join(root, 'scripts/serve-web.sh'), ['0'],
                      {env: {...process.env, TERMULO_SITE: folder}, stdio: ['ignore', 'pipe', 'ignore']});
  child.stdout.on('data', (data) => {
    const match = /localhost:(\d+)/.exec(String(data));
    if (match) ready({child, port: Number(match[1])});
  });
});
const browser = await chromium.launch({
  executablePath: process.env.TERMULO_CHROMIUM || '/usr/bin/chromium',
  args: chromiumArgs,
});
try {
  const base = `http://localhost:${server.port}/`;
  {
    const page = await browser.newPage();
    await page.goto(base);
    await page.waitForFunction(() => document.body.classList.contains('ready'));
    const html = await page.evaluate(() => {
      const copy = document.documentElement.cloneNode(true);
      for (const script of copy.querySelectorAll('script')) script.remove();
      for (const link of copy.querySelectorAll('link[rel=manifest], link[rel=preload]')) link.remove();
      return '<!DOCTYPE html>\n' + copy.outerHTML;
    });
    writeFileSync(join(folder, 'static.html'), html);
    await page.close();
  }
  // Each visit is a first one: a fresh context, no service worker, no cache. The times are the
  // page's own clock from navigation, not a poll's: a calculation is first possible once the
  // dialog has been painted and the engine has started (the mark the page sets then); the static
  // page is as far once it has been painted. The page's own work is shown too: up to its mark,
  // against the static page's load event.
  async function visit(path, measure) {
    const context = await browser.newContext({serviceWorkers: 'block'});
    const page = await context.newPage();
    await page.goto(base + path, {waitUntil: 'load'});
    const time = await page.waitForFunction(measure);
    const value = await time.jsonValue();
    await context.close();
    return value;
  }
  const ready = () => {
    const mark = performance.getEntriesByName('termulo-ready')[0]?.startTime;
    const paint = performance.getEntriesByName('first-contentful-paint')[0]?.startTime;
    return mark && paint && [Math.max(mark, paint), mark];
  };
  const loaded = () => {
    const load = performance.getEntriesByType('navigation')[0]?.loadEventStart;
    const paint = performance.getEntriesByName('first-contentful-paint')[0]?.startTime;
    return load && paint && [paint, load];
  };
  const engine = [];
  const plain = [];
  const ratios = [];
  const work = [];
  const plainWork = [];
  // Alternating which goes first cancels a drift in the machine's load within a round.
  for (let round = 0; round < rounds; round++) {
    const first = round % 2 === 0;
    const a = first ? await visit('index.html', ready) : await visit('static.html', loaded);
    const b = first ? await visit('static.html', loaded) : await visit('index.html', ready);
    const [[usable, started], [shown, load]] = first ? [a, b] : [b, a];
    engine.push(usable);
    plain.push(shown);
    ratios.push(usable / shown);
    work.push(started);
    plainWork.push(load);
  }
  const quartiles = (values) => {
    const sorted = [...values].sort((x, y) => x - y);
    return [sorted[Math.floor(sorted.length / 4)], sorted[Math.floor(sorted.length * 3 / 4)]];
  };
  const [low, high] = quartiles(ratios);
  console.log(`start-up: ${median(engine).toFixed(1)} ms to the first possible calculation, ` +
              `static page ${median(plain).toFixed(1)} ms; ratio of the medians ` +
              `${(median(engine) / median(plain)).toFixed(2)}, median of the ${rounds} ` +
              `paired ratios ${median(ratios).toFixed(2)} (quartiles ${low.toFixed(2)}-` +
              `${high.toFixed(2)}; target 1.5)`);
  console.log(`start-up, the page's own work: engine started at ${median(work).toFixed(1)} ms, ` +
              `static page loaded at ${median(plainWork).toFixed(1)} ms, ` +
              `ratio ${(median(work) / median(plainWork)).toFixed(2)}`);
} finally {
  await browser.close();
  server.child.kill();
  rmSync(scratch, {recursive: true, force: true});
}

// A line: the same lines through both engines, each program started anew for every run, best of
// nine; the runs of the three inputs take turns, so that a burst of load from elsewhere falls on
// all of them alike rather than on the runs of one. The time of one line subtracted from that of
// the first half takes the start of each program out; that figure still holds the time in which
// node's optimising compiler takes over the hot functions from its quick first translation, as a
// page does over its first lines. The time of the first half subtracted from that of all lines is
// what the second half's lines, fresh ones, cost once that is done: the figure that the target
// is for.
const text = String(readFileSync(linesFile));
const all = text.split('\n').filter(Boolean);
const half = Math.floor(all.length / 2);
const input = (lines) => Buffer.from(lines.map((line) => line + '\n').join(''));
const inputs = [input(all.slice(0, 1)), input(all.slice(0, half)), input(all)];
function perLine(command, args) {
  const best = inputs.map(() => Infinity);
  for (let run = 0; run < 9; run++) {
    inputs.forEach((lines, index) => {
      const start = process.hrtime.bigint();
      // A line that fails makes the exit status 1; the time is what counts.
      spawnSync(command, args, {input: lines, maxBuffer: 1 << 30});
      best[index] = Math.min(best[index], Number(process.hrtime.bigint() - start) / 1e9);
    });
  }
  const [one, first, whole] = best;
  return {first: (first - one) / (half - 1) * 1e6, warm: (whole - first) / (all.length - half) * 1e6};
}
const wasmTool = join(site, '..', 'calculate_lines.js');
const native = perLine(nativeCli, []);
const wasm = perLine(process.execPath, [wasmTool]);
console.log(`a line: ${wasm.warm.toFixed(2)} µs in WebAssembly under node, ${native.warm.toFixed(2)} µs ` +
            `native, ratio ${(wasm.warm / native.warm).toFixed(2)} (target 2; the last ` +
            `${all.length - half} of ${all.length} lines)`);
console.log(`the first ${half} lines: ${wasm.first.toFixed(2)} µs a line in WebAssembly, ` +
            `${native.first.toFixed(2)} µs native, ratio ${(wasm.first / native.first).toFixed(2)} ` +
            `(node's optimising compiler taking over)`);
