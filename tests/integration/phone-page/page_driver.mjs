// Drives the system Chromium, headless, against the running app's phone page and reports each
// check on its own line: "check <name> ok" or "check <name> fail <why>". What only the app's side
// can do (a hook request, the server's switch) is asked for with "ask <what>" and answered on
// standard input with "ok" or "fail <why>". Ends with "done".
//
// Usage: node page_driver.mjs '<json>' with base, token, scratch, cards (names), hostile (a card
// name that holds markup), repo (the source tree).
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import path from 'node:path';
import { phoneChecks } from './phone_checks.mjs';

const config = JSON.parse(process.argv[2]);
const origin = new URL(config.base).origin;
const labels = JSON.parse(readFileSync(path.join(config.repo, 'app/resources/i18n/en/mobile.json'), 'utf8'));
const FILL_MS = 3000;
const LAMP_MS = 4000;
const WAIT_MS = 60000;

const replies = createInterface({ input: process.stdin });
const pendingReplies = [];
replies.on('line', (line) => { const next = pendingReplies.shift(); if (next) next(line); });
function ask(what) {
  return new Promise((resolve) => {
    pendingReplies.push((line) => resolve(line.trim()));
    console.log('ask ' + what);
  });
}

let failures = 0;
async function check(name, body) {
  try {
    const why = await body();
    if (why) { failures += 1; console.log(`check ${name} fail ${why}`); } else console.log(`check ${name} ok`);
  } catch (e) {
    failures += 1;
    console.log(`check ${name} fail ${String(e && e.message).split('\n')[0]}`);
  }
}

// Every theme's --void, read from the style sheet the app serves.
function themeVoids() {
  const css = readFileSync(path.join(config.repo, 'app/resources/phone/themes.css'), 'utf8');
  const voids = {};
  for (const block of css.matchAll(/data-theme="([^"]+)"\]\s*\{([^}]*)\}/g)) {
    const m = block[2].match(/--void:\s*(#[0-9a-fA-F]{6})/);
    if (m) voids[block[1]] = m[1].toLowerCase();
  }
  return voids;
}

// The colour of one pixel of a PNG, through ImageMagick, as "#rrggbb".
function pixel(png, x, y) {
  const file = path.join(config.scratch, 'shot.png');
  writeFileSync(file, png);
  const out = execFileSync('convert', [file, '-crop', `1x1+${x}+${y}`, '-depth', '8', 'txt:-'], { encoding: 'utf8' });
  const m = out.match(/#([0-9A-Fa-f]{6})/);
  return m ? '#' + m[1].toLowerCase() : '';
}

function near(a, b, tolerance) {
  const channels = (c) => [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16));
  const [x, y] = [channels(a), channels(b)];
  return x.every((v, i) => Math.abs(v - y[i]) <= tolerance);
}

async function waitFor(page, fn, arg, timeout) {
  try { await page.waitForFunction(fn, arg, { timeout, polling: 100 }); return true; } catch { return false; }
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});
const context = await browser.newContext({ viewport: { width: 430, height: 932 } });
const foreign = [];
const requested = [];
// Every context's requests to other origins are refused and listed.
const guard = (c) => c.route('**/*', (route) => {
  const url = new URL(route.request().url());
  if (url.origin !== origin) { foreign.push(url.href); return route.abort(); }
  requested.push(url.pathname);
  return route.continue();
});
await guard(context);
// Every Content-Security-Policy violation of the page, across reloads and in every frame, and the
// browser's console lines about one.
const violations = [];
await context.exposeBinding('reportViolation', (source, text) => { violations.push(text); });
await context.addInitScript(() => {
  document.addEventListener('securitypolicyviolation', (e) =>
    window.reportViolation(`${e.violatedDirective} ${e.blockedURI || 'inline'} ${e.sourceFile || ''}:${e.lineNumber || 0}`));
});
const dialogs = [];
const page = await context.newPage();
page.on('console', (m) => { if (/Content Security Policy|Refused to/i.test(m.text())) violations.push('console: ' + m.text()); });
page.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss().catch(() => {}); });
const pageErrors = [];
page.on('pageerror', (e) => pageErrors.push(e.message));

const address = `${config.base}/?token=${encodeURIComponent(config.token)}`;
const landing = await page.goto(address, { waitUntil: 'domcontentloaded' });

await check('fill', async () => {
  const filled = await waitFor(page, (count) => {
    const rows = document.querySelectorAll('#raceWrap .race-row');
    const hero = (document.getElementById('heroCount') || {}).textContent || '';
    const arcs = ['segWork', 'segWait', 'segIdle'].map((id) => parseFloat(document.getElementById(id).getAttribute('stroke-dasharray')) || 0);
    return rows.length === count && hero.startsWith(count + ' ') && arcs.some((a) => a > 0);
  }, config.cards.length, FILL_MS);
  if (filled) return '';
  return 'not filled within 3 s: ' + await page.evaluate(() => document.querySelectorAll('#raceWrap .race-row').length + ' rows, hero ' +
    (document.getElementById('heroCount') || {}).textContent);
});

await check('fonts', async () => {
  await page.evaluate(() => document.fonts.ready);
  const families = ['Bebas Neue', 'Space Mono', 'Material Symbols Outlined'];
  const loaded = await page.evaluate((names) => names.filter((name) =>
    [...document.fonts].some((f) => f.family.replace(/["']/g, '') === name && f.status === 'loaded') &&
    document.fonts.check(`16px "${name}"`)), families);
  const missing = families.filter((f) => !loaded.includes(f));
  if (missing.length) return 'not loaded: ' + missing.join(', ');
  const fromApp = requested.filter((p) => p.startsWith('/fonts/') && p.endsWith('.woff2'));
  return fromApp.length >= 3 ? '' : 'font requests: ' + fromApp.join(' ');
});

await check('icons', async () => {
  // Once the face has loaded, each icon's text is its ligature name, which the face draws as one
  // glyph about one em wide; the word "refresh" would be several.
  const named = await waitFor(page, () => [...document.querySelectorAll('.msi[data-icon]')].every((e) =>
    [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent === e.dataset.icon)), null, FILL_MS);
  if (!named) return 'the icons never took their ligature names';
  const sizes = await page.evaluate(() => ['refreshBtn', 'themeBtn', 'bellBtn'].map((id) => {
    const e = document.getElementById(id);
    const node = [...e.childNodes].find((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim());
    const range = document.createRange();
    range.selectNodeContents(node);
    return { id, width: range.getBoundingClientRect().width, em: parseFloat(getComputedStyle(e).fontSize) };
  }));
  const words = sizes.filter((s) => !(s.width > 0 && s.width < 1.5 * s.em));
  return words.length ? 'drawn as words: ' + JSON.stringify(words) : '';
});

// As a build without the page's faces serves it (the icon face answered 404): every icon shows a
// symbol, and no icon's text is ever its name, from the first parse on.
await check('icons-without-face', async () => {
  const bare = await browser.newContext({ viewport: { width: 390, height: 844 } });
  await guard(bare);
  await bare.route('**/fonts/material-symbols-outlined.woff2', (route) => route.fulfill({ status: 404, body: '' }));
  await bare.addInitScript(() => {
    window.iconWords = [];
    const seen = (e) => {
      const own = [...e.childNodes].filter((n) => n.nodeType === 3).map((n) => n.textContent.trim()).join('');
      if (/^[a-z_]{3,}$/.test(own)) window.iconWords.push(own);
    };
    new MutationObserver(() => document.querySelectorAll('.msi').forEach(seen))
      .observe(document, { childList: true, subtree: true, characterData: true });
  });
  const page = await bare.newPage();
  await page.goto(address, { waitUntil: 'load' });
  await page.evaluate(() => document.fonts.ready);
  await waitFor(page, () => document.getElementById('dot').classList.contains('on'), null, WAIT_MS);
  await page.click('.card.triad');  // an expanded card adds its close button
  const found = await page.evaluate(() => ({ words: window.iconWords, icons: [...document.querySelectorAll('.msi')].map((e) =>
    [...e.childNodes].filter((n) => n.nodeType === 3).map((n) => n.textContent).join('').trim()) }));
  await bare.close();
  if (found.words.length) return 'names shown as words: ' + [...new Set(found.words)].join(' ');
  if (found.icons.length < 20 || found.icons.some((t) => !t)) return 'icons: ' + JSON.stringify(found.icons);
  return '';
});

await check('clock', async () => {
  const first = await page.textContent('#clock');
  if (!/^\d\d:\d\d:\d\d$/.test(first)) return 'clock reads ' + JSON.stringify(first);
  const ticked = await waitFor(page, (was) => document.getElementById('clock').textContent !== was, first, FILL_MS);
  return ticked ? '' : 'the clock did not change within 3 s';
});

await check('hostile-name', async () => {
  const names = await page.$$eval('#raceWrap .race-name', (e) => e.map((n) => n.textContent));
  if (!names.includes(config.hostile)) return 'names shown: ' + JSON.stringify(names);
  const images = await page.evaluate(() => document.querySelectorAll('img').length);
  if (images) return images + ' img elements';
  return dialogs.length ? 'dialogs: ' + dialogs.join(' | ') : '';
});

const voids = themeVoids();
await check('themes', async () => {
  const ids = Object.keys(voids);
  if (ids.length !== 8) return 'themes in the style sheet: ' + ids.join(' ');
  const wrong = [];
  for (const id of ids) {
    await page.click('#themeBtn');
    await page.click(`.theme-opt[data-theme-id="${id}"]`);
    await waitFor(page, () => !document.getElementById('themeSheet').classList.contains('open'), null, WAIT_MS);
    // The colours ease into the new theme: the background is sampled once it stops changing.
    let seen = '', stable = 0;
    for (let i = 0; i < 100 && stable < 2; i += 1) {
      const now = pixel(await page.screenshot(), 2, 925);
      stable = now === seen ? stable + 1 : 0;
      seen = now;
      if (stable < 2) await page.waitForTimeout(100);
    }
    if (!near(seen, voids[id], 2)) wrong.push(`${id}: ${seen} not ${voids[id]}`);
  }
  return wrong.join('; ');
});

await check('theme-reload', async () => {
  const last = Object.keys(voids).pop();
  await page.reload({ waitUntil: 'domcontentloaded' });
  const kept = await page.evaluate(() => [document.documentElement.getAttribute('data-theme'), localStorage.getItem('zb-theme')]);
  return kept[0] === last && kept[1] === last ? '' : 'after a reload: ' + JSON.stringify(kept);
});

// The decision in the drawer whose summary holds `needle`.
async function decisionItem(needle) {
  const ok = await waitFor(page, (n) => [...document.querySelectorAll('#drawerBody .decision-item')]
    .some((e) => e.querySelector('.decision-summary').textContent.includes(n)), needle, WAIT_MS);
  return ok ? page.locator('#drawerBody .decision-item', { hasText: needle }) : null;
}

await check('deny', async () => {
  const asked = await ask('pawlet-deny');
  if (asked !== 'ok') return asked;
  const item = await decisionItem('zz-deny');
  if (!item) return 'the request did not reach the drawer';
  await item.locator('button.deny').click();
  return (await ask('pawlet-denied')).replace(/^ok$/, '');
});

await check('allow-refused', async () => {
  const asked = await ask('pawlet-dangerous');
  if (asked !== 'ok') return asked;
  // Not '/zz': the denied request's summary holds that too until the drawer drops it.
  const item = await decisionItem('rm -rf');
  if (!item) return 'the request did not reach the drawer';
  await item.locator('button.allow').click();
  const shown = await waitFor(page, (label) => [...document.querySelectorAll('#drawerBody .decision-refused')]
    .some((e) => e.textContent === label), labels['Mobile Web Allow Refused'], WAIT_MS);
  if (!shown) return 'no refused label';
  const pending = await page.evaluate(async (token) => {
    const r = await fetch('/api/fleet?token=' + encodeURIComponent(token));
    return (await r.json()).pendingDecisions.map((d) => d.summary);
  }, config.token);
  if (!pending.some((s) => s.includes('rm -rf'))) return 'no longer pending: ' + JSON.stringify(pending);
  return (await ask('pawlet-still-waiting')).replace(/^ok$/, '');
});

await check('lamp', async () => {
  const lamp = () => page.evaluate(() => {
    const d = document.getElementById('dot');
    return { on: d.classList.contains('on'), title: d.title, colour: getComputedStyle(d).backgroundColor,
      crit: getComputedStyle(d).getPropertyValue('--crit').trim() };
  });
  if (!(await lamp()).on) return 'not live at first';
  const off = await ask('server-off');
  if (off !== 'ok') return off;
  const red = await waitFor(page, (label) => {
    const d = document.getElementById('dot');
    return !d.classList.contains('on') && d.title === label;
  }, labels['Mobile Web Reconnecting'], WAIT_MS);
  const state = await lamp();
  if (!red) return 'after the switch: ' + JSON.stringify(state);
  const probe = await page.evaluate((c) => { const e = document.createElement('div'); e.style.color = c; document.body.appendChild(e);
    const v = getComputedStyle(e).color; e.remove(); return v; }, state.crit);
  if (state.colour !== probe) return `lamp ${state.colour}, --crit ${probe}`;
  const on = await ask('server-on');
  if (on !== 'ok') return on;
  return await waitFor(page, () => document.getElementById('dot').classList.contains('on'), null, LAMP_MS)
    ? '' : 'not green within 4 s of the switch';
});

await check('keep-awake-video', async () => {
  if (!requested.includes('/nosleep.mp4')) return 'the page never asked for /nosleep.mp4';
  const response = await page.request.get(config.base + '/nosleep.mp4');
  if (response.status() !== 200) return 'status ' + response.status();
  const file = path.join(config.scratch, 'nosleep.mp4');
  writeFileSync(file, await response.body());
  const probe = JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-count_frames', '-show_streams', '-show_format',
    '-of', 'json', file], { encoding: 'utf8' }));
  const streams = probe.streams || [];
  const video = streams.filter((s) => s.codec_type === 'video');
  const audio = streams.filter((s) => s.codec_type === 'audio');
  const v = video[0] || {};
  const facts = { video: video.length, audio: audio.length, codec: v.codec_name, width: v.width, height: v.height,
    frames: v.nb_read_frames, duration: parseFloat((probe.format || {}).duration) };
  const good = facts.video === 1 && facts.audio === 0 && facts.codec === 'h264' && facts.width === 2 && facts.height === 2 &&
    facts.frames === '25' && Math.abs(facts.duration - 1) < 0.05;
  return good ? '' : JSON.stringify(facts);
});

await check('embedded', async () => {
  const embedded = await context.newPage();
  const before = requested.length;
  await embedded.goto(address + '&embed=1', { waitUntil: 'domcontentloaded' });
  await waitFor(embedded, () => document.getElementById('dot').classList.contains('on'), null, WAIT_MS);
  const found = await embedded.evaluate(() => ({ fs: !!document.getElementById('fs'), video: document.querySelectorAll('video').length }));
  const video = requested.slice(before).includes('/nosleep.mp4');
  await embedded.close();
  return !found.fs && !found.video && !video ? '' : JSON.stringify({ ...found, requestedVideo: video });
});

await check('csp', async () => {
  const headers = landing.headers();
  const policy = headers['content-security-policy'] || '';
  const wanted = { policy: policy.startsWith("default-src 'self';") && policy.includes("frame-ancestors 'none'"),
    frameOptions: headers['x-frame-options'] === 'DENY', nosniff: headers['x-content-type-options'] === 'nosniff' };
  if (Object.values(wanted).includes(false)) return 'headers: ' + JSON.stringify(headers);
  return violations.length ? 'violations: ' + violations.join(' | ') : '';
});

// Another page that puts the phone page in a frame: the browser shows nothing of it.
await check('framed', async () => {
  const other = await browser.newContext({ viewport: { width: 430, height: 932 } });
  const asked = [];
  await other.route('**/*', (route) => { asked.push(new URL(route.request().url()).pathname); return route.continue(); });
  const framer = await other.newPage();
  await framer.setContent(`<iframe id="monitor" src="${address}" width="400" height="800"></iframe>`);
  await waitFor(framer, () => document.getElementById('monitor').contentWindow !== null, null, WAIT_MS);
  const frame = await (await framer.$('#monitor')).contentFrame();
  await frame.waitForLoadState('load', { timeout: WAIT_MS }).catch(() => {});
  const shown = await frame.evaluate(() => !!document.getElementById('dot') || !!document.getElementById('raceWrap')).catch(() => false);
  const url = frame.url();
  await other.close();
  if (!asked.includes('/')) return 'the page was never asked for: ' + asked.join(' ');
  return shown ? 'the framed page shows at ' + url : '';
});

// The phones, on their own: the connections of this desktop-sized page are closed first.
await context.close();
await phoneChecks({ browser, address, token: config.token, cards: config.cards.length, ask, check, guard, pageErrors });

await check('origins', async () => (foreign.length ? 'requests to other origins: ' + foreign.join(' ') : ''));
await check('script-errors', async () => (pageErrors.length ? pageErrors.join(' | ') : ''));

await browser.close();
console.log('done');
replies.close();
process.exit(failures ? 1 : 0);
