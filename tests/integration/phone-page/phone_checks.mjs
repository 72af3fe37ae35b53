// The page on phones, through the running app's server: touch screens 360, 390 and 412 px wide
// (mobile emulation), with real pending requests from pawlet. At each width: the page fits the
// screen, the live lamp keeps its size and the drawer's buttons lie on screen ("fit-<width>");
// two taps 180 ms apart on one request's Allow answer that request once and leave the other
// pending, which a later tap then denies ("double-tap-<width>"). Then, while keep-alive peers on
// six other addresses hold as many connections as the server allows, a new phone loads the page
// and every poll it makes is answered within 2 s ("silent-peers"); the same while strangers hold
// every place with page answers they never read, and send as many again from new addresses
// every 2 s ("stalled-peers").
const WIDTHS = [[360, 780], [390, 844], [412, 915]];
const DOUBLE_TAP_MS = 180;
const POLL_LIMIT_MS = 2000;
const WAIT_MS = 60000;

function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

// The reply's value after "ok ", or null when the app side failed.
async function value(ask, what) {
  const reply = await ask(what);
  return reply.startsWith('ok') ? reply.slice(3) : null;
}

// What the named pawlet printed, once it no longer waits (still "waiting" past the deadline).
async function answered(ask, name) {
  let seen = 'waiting';
  for (const end = Date.now() + WAIT_MS; seen === 'waiting' && Date.now() < end; await sleep(100)) {
    seen = await value(ask, 'pawlet-outcome ' + name);
  }
  return seen;
}

// A phone's page at [width, height]: a touch screen of three device pixels per CSS pixel unless
// `scale` says otherwise.
export async function phonePage({ browser, guard, address, pageErrors }, [width, height], scale = 3) {
  const context = await browser.newContext({ viewport: { width, height }, isMobile: true, hasTouch: true, deviceScaleFactor: scale });
  await guard(context);
  const page = await context.newPage();
  page.on('pageerror', (e) => pageErrors.push(e.message));
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  return page;
}

// The rectangle of the button of class `cls` in the decision whose summary holds `needle`,
// once it has kept its place for two samples; null when it never shows or settles.
export async function settledButton(page, needle, cls) {
  let last = '';
  for (const end = Date.now() + WAIT_MS; Date.now() < end; await sleep(100)) {
    const rect = await page.evaluate(([n, c]) => {
      const item = [...document.querySelectorAll('#drawerBody .decision-item')]
        .find((e) => e.querySelector('.decision-summary').textContent.includes(n));
      const b = item && item.querySelector('button.' + c);
      if (!b) return null;
      const r = b.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }, [needle, cls]);
    const now = JSON.stringify(rect);
    if (rect && now === last) return rect;
    last = now;
  }
  return null;
}

async function fits(page, width, needles) {
  await page.evaluate(() => document.fonts.ready);
  const buttons = [];
  for (const needle of needles) {
    const rect = await settledButton(page, needle, 'allow');
    if (!rect) return `no settled Allow for ${needle}`;
    buttons.push(rect);
  }
  const seen = await page.evaluate(() => {
    const dot = document.getElementById('dot').getBoundingClientRect();
    const v = window.visualViewport;
    return { inner: window.innerWidth, scroll: document.documentElement.scrollWidth, dot: [dot.width, dot.height],
      view: [v.width, v.height, v.scale] };
  });
  const wrong = [];
  if (seen.inner !== width || seen.scroll > width) wrong.push(`layout ${seen.inner} px, document ${seen.scroll} px on a ${width}-px screen`);
  if (seen.dot[0] !== 10 || seen.dot[1] !== 10) wrong.push(`lamp ${seen.dot.join(' x ')}`);
  const [vw, vh] = seen.view;
  for (const [i, b] of buttons.entries()) {
    if (b.left < 0 || b.top < 0 || b.right > vw || b.bottom > vh)
      wrong.push(`Allow of ${needles[i]} at ${Math.round(b.left)},${Math.round(b.top)}-${Math.round(b.right)},${Math.round(b.bottom)} on ${vw} x ${vh}`);
  }
  return wrong.join('; ');
}

// The id of the pending decision whose summary holds `needle`.
async function decisionId(page, token, needle) {
  return page.evaluate(async ([t, n]) => {
    const r = await fetch('/api/fleet?token=' + encodeURIComponent(t));
    const d = (await r.json()).pendingDecisions.find((x) => x.summary.includes(n));
    return d ? d.id : '';
  }, [token, needle]);
}

async function doubleTap(page, ask, token, [first, second]) {
  const firstId = await decisionId(page, token, first.needle);
  const secondId = await decisionId(page, token, second.needle);
  if (!firstId || !secondId) return 'the two requests are not both pending';
  const posts = [];
  page.on('response', (r) => {
    const m = new URL(r.url()).pathname.match(/^\/api\/decisions\/([^/]+)\/resolve$/);
    if (m && r.request().method() === 'POST') posts.push({ id: decodeURIComponent(m[1]), status: r.status() });
  });
  const allow = await settledButton(page, second.needle, 'allow');
  if (!allow) return 'no settled Allow';
  const started = Date.now();
  await page.touchscreen.tap(allow.x, allow.y);
  await sleep(Math.max(0, started + DOUBLE_TAP_MS - Date.now()));
  await page.touchscreen.tap(allow.x, allow.y);
  const gone = await page.waitForFunction((n) => ![...document.querySelectorAll('#drawerBody .decision-item')]
    .some((e) => e.querySelector('.decision-summary').textContent.includes(n)), second.needle, { timeout: WAIT_MS, polling: 100 })
    .then(() => true, () => false);
  const tapped = await answered(ask, second.name);
  const untouched = await value(ask, 'pawlet-outcome ' + first.name);
  const wrong = [];
  if (!gone) wrong.push('the answered request stayed in the drawer');
  if (tapped !== 'allow') wrong.push(`the tapped request: ${tapped}`);
  if (untouched !== 'waiting') wrong.push(`the other request: ${untouched}`);
  if (posts.some((p) => p.id.toLowerCase() !== secondId.toLowerCase())) wrong.push('answers sent: ' + JSON.stringify(posts));
  if (posts.filter((p) => p.status === 200).length !== 1) wrong.push('answers taken: ' + JSON.stringify(posts));
  if (wrong.length) return wrong.join('; ');
  // The other request, still there, takes the next tap on its own button.
  const deny = await settledButton(page, first.needle, 'deny');
  if (!deny) return 'the other request left the drawer';
  await page.touchscreen.tap(deny.x, deny.y);
  const other = await answered(ask, first.name);
  return other === 'deny' ? '' : `the other request, tapped Deny: ${other}`;
}

async function pollsUnderPeers(page, token, cards) {
  const filled = await page.waitForFunction((n) => document.querySelectorAll('#raceWrap .race-row').length === n &&
    document.getElementById('dot').classList.contains('on'), cards, { timeout: WAIT_MS, polling: 100 }).then(() => true, () => false);
  if (!filled) return 'the page did not fill and go live';
  const slow = [];
  for (let poll = 0, started = Date.now(); poll < 10; ++poll) {
    await sleep(Math.max(0, started + poll * 1000 - Date.now()));
    const took = await page.evaluate(async ([t, limit]) => {
      const at = performance.now();
      try {
        const r = await fetch('/api/fleet?token=' + encodeURIComponent(t), { signal: AbortSignal.timeout(limit) });
        return r.ok ? performance.now() - at : 'status ' + r.status;
      } catch (e) { return e.name; }
    }, [token, POLL_LIMIT_MS]);
    if (typeof took !== 'number' || took > POLL_LIMIT_MS) slow.push(`poll ${poll}: ${took}`);
  }
  return slow.join('; ');
}

// `guard` refuses a context's requests to other origins; `pageErrors` collects the pages' errors.
export async function phoneChecks(rig) {
  const { token, cards, ask, check } = rig;
  for (const size of WIDTHS) {
    const width = size[0];
    const requests = [{ name: 'e2e-' + width, needle: 'npm run e2e' }, { name: 'fmt-' + width, needle: 'npm run fmt' }];
    let page = null;
    await check('fit-' + width, async () => {
      for (const r of requests) {
        const asked = await ask(`pawlet ${r.name} ${r.needle}`);
        if (asked !== 'ok') return asked;
      }
      page = await phonePage(rig, size);
      return fits(page, width, requests.map((r) => r.needle));
    });
    await check('double-tap-' + width, async () => (page ? doubleTap(page, ask, token, requests) : 'no page'));
    if (page) await page.context().close();
    for (const r of requests) await ask('pawlet-end ' + r.name);
  }
  await check('silent-peers', async () => {
    const on = await ask('peers-on');
    if (on !== 'ok') return on;
    const page = await phonePage(rig, WIDTHS[1]).catch((e) => e);
    const slow = page instanceof Error ? 'the page did not load: ' + page.message.split('\n')[0]
      : await pollsUnderPeers(page, token, cards);
    if (!(page instanceof Error)) await page.context().close();
    const off = await value(ask, 'peers-off');
    // The peers were served too: at least one answer each.
    const answeredPeers = Number((/answered (\d+)/.exec(off || '') || [])[1] || 0);
    return [slow, answeredPeers >= 48 ? '' : 'the peers: ' + off].filter(Boolean).join('; ');
  });
  await check('stalled-peers', async () => {
    const on = await ask('stalled-on');
    if (on !== 'ok') return on;
    const page = await phonePage(rig, WIDTHS[1]).catch((e) => e);
    const slow = page instanceof Error ? 'the page did not load: ' + page.message.split('\n')[0]
      : await pollsUnderPeers(page, token, cards);
    if (!(page instanceof Error)) await page.context().close();
    await ask('stalled-off');
    return slow;
  });
}
