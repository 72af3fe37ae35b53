// render(snapshot) of a full snapshot in the system Chromium, headless, beside JSON.parse of the
// same text in the same run; the page and the snapshot come from `bench_phone_frontend page`.
// Usage: node render_bench.mjs <folder> [runs]
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
// The page tests' pinned playwright-core.
const require = createRequire(path.join(here, '../../tests/integration/phone-page/package.json'));
const { chromium } = require('playwright-core');

const folder = process.argv[2];
const runs = Number(process.argv[3] || 200);
const text = readFileSync(path.join(folder, 'snapshot.json'), 'utf8');
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});
const page = await browser.newPage({ viewport: { width: 430, height: 932 } });
// The page alone: its requests for the snapshot, the feed and the fonts go nowhere.
await page.route(/^(?!file:)/, (route) => route.abort());
await page.goto(pathToFileURL(path.join(folder, 'page.html')).href);
await page.waitForFunction(() => typeof render === 'function');
const figures = await page.evaluate(({ text, runs }) => {
  const median = (v) => v.sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const parse = [], call = [], laidOut = [];
  const first = performance.now();
  render(JSON.parse(text));
  const firstMs = performance.now() - first;
  for (let i = 0; i < runs; i += 1) {
    let t = performance.now();
    const snapshot = JSON.parse(text);
    parse.push(performance.now() - t);
    t = performance.now();
    render(snapshot);
    call.push(performance.now() - t);
    t = performance.now();
    render(JSON.parse(text));
    void document.body.offsetHeight;  // the layout the change asks for
    laidOut.push(performance.now() - t);
  }
  return { firstMs, parse: median(parse), call: median(call), laidOut: median(laidOut),
    rows: document.querySelectorAll('#raceWrap .race-row').length };
}, { text, runs });
console.log(`render(snapshot), ${figures.rows} race rows, ${text.length} bytes, ${runs} runs:`);
console.log(`  JSON.parse median ${figures.parse.toFixed(3)} ms`);
console.log(`  render median ${figures.call.toFixed(3)} ms (first ${figures.firstMs.toFixed(3)} ms)`);
console.log(`  parse + render + layout median ${figures.laidOut.toFixed(3)} ms`);
await browser.close();
