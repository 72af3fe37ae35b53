// node run-reference.mjs SITE HAND_DETECT PICTURE...
// Serves SITE (reference.html, the unpacked package, images/) on 127.0.0.1, runs the models' own
// runtime on each picture in headless chromium, runs hand-detect on the same pictures, and checks
// that every joint of every hand lies within 0.02 (normalised) of the runtime's, for the lite and
// the full pair. Exits 1 when any picture differs. With REFERENCE_OUT set, the runtime's landmarks
// are also written there as JSON: {"lite"|"full": {picture: [hand: [[x, y] × 21]]}}, origin at the
// upper left.
import {execFileSync} from 'node:child_process';
import {createReadStream, existsSync, statSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {basename, extname, join, normalize} from 'node:path';
import {chromium} from 'playwright-core';

const tolerance = 0.02;
const [site, handDetect, ...pictures] = process.argv.slice(2);
const names = pictures.map(p => basename(p));
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.jpg': 'image/jpeg',
               '.png': 'image/png', '.data': 'application/octet-stream', '.binarypb': 'application/octet-stream',
               '.tflite': 'application/octet-stream'};

// Only files inside SITE are served.
const server = createServer((request, response) => {
  const path = normalize(join(site, decodeURIComponent(new URL(request.url, 'http://x').pathname)));
  if (!path.startsWith(normalize(site) + '/') || !existsSync(path) || !statSync(path).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, {'Content-Type': types[extname(path)] || 'application/octet-stream'});
  createReadStream(path).pipe(response);
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/reference.html`;

// hand-detect's hands per picture, in its y-up space.
function ours(lite) {
  const args = [...(lite ? ['--lite'] : []), ...pictures];
  let text;
  try {
    text = execFileSync(handDetect, args, {encoding: 'utf8'});
  } catch (error) {
    text = error.stdout;  // a picture with no hand still prints; a failure is reported per picture
  }
  const result = {};
  let hands = null;
  for (const line of text.split('\n')) {
    const picture = line.match(/^(\S+) \d+x\d+:/);
    if (picture) result[basename(picture[1])] = hands = [];
    else if (/^ {2}hand \d+/.test(line)) hands.push([]);
    else if (/^ {4}\s*\d+ /.test(line)) hands[hands.length - 1].push(line.trim().split(/\s+/).slice(1).map(Number));
  }
  return result;
}

function compare(reference, mine) {
  if (!mine) return {ok: false, why: 'hand-detect gave nothing'};
  if (mine.length !== reference.length) return {ok: false, why: `${mine.length} hand(s), the reference ${reference.length}`};
  let worst = 0, where = '';
  for (const hand of reference) {
    const flipped = hand.map(([x, y]) => [x, 1 - y]);
    const wristGap = h => Math.hypot(h[0][0] - flipped[0][0], h[0][1] - flipped[0][1]);
    const match = mine.reduce((a, b) => (wristGap(b) < wristGap(a) ? b : a));
    flipped.forEach(([x, y], j) => {
      const gap = Math.max(Math.abs(match[j][0] - x), Math.abs(match[j][1] - y));
      if (gap > worst) [worst, where] = [gap, `joint ${j}`];
    });
  }
  return {ok: worst <= tolerance, why: reference.length ? `worst ${worst.toFixed(4)} at ${where}` : 'no hand in either'};
}

const browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                       args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader']});
let failures = 0;
const recorded = {};
try {
  for (const [complexity, lite] of [[0, true], [1, false]]) {
    const page = await browser.newPage();
    page.on('pageerror', error => console.error(`page: ${error.message}`));
    await page.goto(url);
    const reference = await page.evaluate(([n, c]) => run(n, c), [names, complexity]);
    const mine = ours(lite);
    recorded[lite ? 'lite' : 'full'] = Object.fromEntries(
        names.map(n => [n, reference.pictures[n].map(hand => hand.map(([x, y]) => [+x.toFixed(5), +y.toFixed(5)]))]));
    const frames = reference.frameMs;
    console.log(`${lite ? 'lite' : 'full'}: the runtime loaded in ${(reference.initialiseMs / 1000).toFixed(1)} s, ` +
                `first picture ${(frames[0] / 1000).toFixed(1)} s, then ${frames.slice(1).map(t => t.toFixed(0)).join(', ')} ms`);
    for (const name of names) {
      const result = compare(reference.pictures[name], mine[name]);
      if (!result.ok) ++failures;
      console.log(`  ${result.ok ? 'ok  ' : 'DIFF'} ${name}: ${result.why}`);
    }
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
if (process.env.REFERENCE_OUT) writeFileSync(process.env.REFERENCE_OUT, JSON.stringify(recorded) + '\n');
console.log(failures ? `${failures} picture(s) differ by more than ${tolerance}` : `every joint within ${tolerance} of the reference`);
process.exit(failures ? 1 : 0);
