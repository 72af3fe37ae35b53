// The phone page script's pure parts, and render() over a small stand-in document: any JSON value
// renders without an exception leaving render().
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');

const page = require(path.join(__dirname, '../../../app/resources/phone/page.js'));

function memoryStorage(initial) {
  const data = new Map(Object.entries(initial || {}));
  return { getItem: (k) => (data.has(k) ? data.get(k) : null), setItem: (k, v) => data.set(k, String(v)), data };
}
const brokenStorage = { getItem() { throw new Error('denied'); }, setItem() { throw new Error('denied'); } };

test('race rows are ranked by tokens and placed 40 px apart, ties keeping the fleet order', () => {
  const rows = [{ sessionId: 'a' }, { sessionId: 'b' }, { sessionId: 'c' }, {}];
  const ranked = page.rankRace(rows, { a: { tokens: 5 }, b: { tokens: 9 }, c: { tokens: 5 } });
  assert.deepStrictEqual(ranked.map((r) => [r.row.sessionId, r.rank, r.top]),
    [['b', 0, 0], ['a', 1, 40], ['c', 2, 80], [undefined, 3, 120]]);
  assert.strictEqual(page.RACE_ROW_PX, 40);
  assert.deepStrictEqual(page.rankRace('nope', null), []);
});

test('minutes, token counts and the clock are formatted', () => {
  const cases = [[125, '2h5min'], [120, '2h'], [45, '45min'], [0, '0min'], [-3, '0min'], [NaN, '0min']];
  for (const [minutes, want] of cases) assert.strictEqual(page.formatMinutes(minutes), want, String(minutes));
  const tokens = [[950, '950'], [1500, '1.5k'], [12345, '12k'], [2500000, '2.5M'], [12000000, '12M'], [null, '0']];
  for (const [n, want] of tokens) assert.strictEqual(page.formatTokensCompact(n), want, String(n));
  assert.strictEqual(page.clockText(new Date(2026, 0, 1, 7, 5)), '07:05');
  const clocks = [[[0, 0, 0], '00:00:00'], [[7, 5, 9], '07:05:09'], [[23, 59, 59], '23:59:59'], [[12, 30, 10], '12:30:10']];
  for (const [[h, m, s], want] of clocks) assert.strictEqual(page.headerClockText(new Date(2026, 0, 1, h, m, s)), want, want);
  assert.strictEqual(page.dayKey(new Date(2026, 2, 9, 23, 30)), '2026-03-09');
});

test('the token comes from the address and is kept, else from storage', () => {
  const storage = memoryStorage({ 'zb-token': 'old' });
  assert.strictEqual(page.findToken('?token=new', storage), 'new');
  assert.strictEqual(storage.getItem('zb-token'), 'new');
  assert.strictEqual(page.findToken('', storage), 'new');
  assert.strictEqual(page.findToken('?token=', memoryStorage()), '');
  assert.strictEqual(page.findToken('?token=t', brokenStorage), 't');
  assert.strictEqual(page.findToken('', brokenStorage), '');
});

test('embedded mode comes from embed=1 or the embedded user agent', () => {
  const cases = [['?embed=1', 'Mozilla', true], ['?embed=0', 'Mozilla', false], ['', 'x AMBRELMONITOREMBEDDED/1.0', true],
    ['?token=a&embed=1', '', true], ['', undefined, false]];
  for (const [search, agent, want] of cases) assert.strictEqual(page.isEmbedded(search, agent), want, search + agent);
});

test('the stored theme is set on the root before the first paint, failures keep the default', () => {
  const root = { attrs: {}, setAttribute(k, v) { this.attrs[k] = v; } };
  page.restoreTheme(root, memoryStorage({ 'zb-theme': 'matrix' }));
  assert.strictEqual(root.attrs['data-theme'], 'matrix');
  const untouched = { attrs: {}, setAttribute(k, v) { this.attrs[k] = v; } };
  page.restoreTheme(untouched, brokenStorage);
  page.restoreTheme(untouched, memoryStorage());
  assert.deepStrictEqual(untouched.attrs, {});
  assert.deepStrictEqual(page.THEMES.map((t) => t.id),
    ['dark', 'light', 'synthwave', 'ambrel-pink', 'gruvbox', 'ayu', 'matrix', 'lcd-retro']);
});

test('the elapsed part of a window is clamped and absent without a reset time', () => {
  const now = Date.UTC(2026, 0, 1, 12);
  assert.strictEqual(page.windowElapsedPercent(new Date(now + 9000 * 1000).toISOString(), 18000, now), 50);
  assert.strictEqual(page.windowElapsedPercent(new Date(now - 1000).toISOString(), 18000, now), 100);
  assert.strictEqual(page.windowElapsedPercent(new Date(now + 99999 * 1000).toISOString(), 18000, now), 0);
  assert.strictEqual(page.windowElapsedPercent(null, 18000, now), null);
  assert.strictEqual(page.windowElapsedPercent('not a date', 18000, now), null);
});

// ---- render() over a stand-in document ----

class FakeElement {
  constructor(tag) {
    this.tagName = tag; this.children = []; this.style = {}; this.dataset = {}; this.attrs = {};
    this._text = ''; this.className = ''; this.hidden = false; this.disabled = false; this.listeners = {};
    const self = this;
    this.classList = {
      add(c) { if (!self.className.split(' ').includes(c)) self.className = (self.className + ' ' + c).trim(); },
      remove(c) { self.className = self.className.split(' ').filter((x) => x !== c).join(' '); },
      toggle(c, on) { if (on) this.add(c); else this.remove(c); },
    };
  }
  set textContent(v) { this._text = String(v); this.children = []; }
  get textContent() { return this._text + this.children.map((c) => c.textContent).join(''); }
  get firstChild() { return this.children[0] || null; }
  appendChild(c) { this.children.push(c); c.parent = this; return c; }
  removeChild(c) { this.children = this.children.filter((x) => x !== c); }
  remove() { if (this.parent) this.parent.removeChild(this); }
  setAttribute(k, v) { this.attrs[k] = String(v); }
  removeAttribute(k) { delete this.attrs[k]; }
  getAttribute(k) { return k in this.attrs ? this.attrs[k] : null; }
  addEventListener(type, fn) { (this.listeners[type] = this.listeners[type] || []).push(fn); }
  // Calls this element's own listeners of `type` with an event for `target`.
  dispatch(type, target, extra) { for (const fn of this.listeners[type] || []) fn({ type, target, detail: 1, ...extra }); }
  // "tag.class" or ".class", from this element up through its parents.
  closest(sel) {
    const [tag, cls] = sel.split('.');
    for (let e = this; e; e = e.parent) if ((!tag || e.tagName === tag) && e.className.split(' ').includes(cls)) return e;
    return null;
  }
  querySelector(sel) {
    const cls = sel.slice(1);
    for (const c of this.children) {
      if (c.className.split(' ').includes(cls)) return c;
      const inner = c.querySelector(sel);
      if (inner) return inner;
    }
    return null;
  }
  all() { return [this, ...this.children.flatMap((c) => c.all())]; }
}

function fakeDocument() {
  const byId = new Map();
  const root = new FakeElement('html');
  global.document = {
    getElementById(id) { if (!byId.has(id)) byId.set(id, new FakeElement('div')); return byId.get(id); },
    createElement(tag) { return new FakeElement(tag); },
    addEventListener: (type, fn) => root.addEventListener(type, fn),
    dispatch: (type, target) => root.dispatch(type, target),
  };
  global.setTimeout = () => 0;
  return byId;
}

function seededRandom(seed) {
  let s = seed >>> 0;
  return () => { s = (s * 1664525 + 1013904223) >>> 0; return s / 4294967296; };
}

function randomValue(rand, depth) {
  const kinds = ['null', 'num', 'str', 'bool', 'arr', 'obj', 'nan'];
  const kind = kinds[Math.floor(rand() * (depth > 3 ? 4 : kinds.length))];
  switch (kind) {
    case 'null': return null;
    case 'num': return (rand() - 0.5) * 1e9;
    case 'str': return '</script><b>' + Math.floor(rand() * 1e6);
    case 'bool': return rand() < 0.5;
    case 'nan': return NaN;
    case 'arr': return Array.from({ length: Math.floor(rand() * 5) }, () => randomValue(rand, depth + 1));
    default: {
      const keys = ['fleet', 'rows', 'state', 'cardId', 'sessionId', 'name', 'raceTotals', 'tokens', 'alerts', 'at',
        'message', 'pendingDecisions', 'questions', 'options', 'label', 'id', 'sessionPercent', 'sessionResetsAt',
        'weeklyPercent', 'burnMinutes', 'burnRatePercent', 'burnTokensPerMinute', 'weeklyProjectionPoints', 'percent',
        'dailyTokens', 'day', 'worktreeRows', 'modelShares', 'reportInsights', 'hourlyMinutes', 'sessionWindows'];
      const o = {};
      for (let i = Math.floor(rand() * 8); i > 0; --i) o[keys[Math.floor(rand() * keys.length)]] = randomValue(rand, depth + 1);
      return o;
    }
  }
}

test('any JSON value renders without an exception leaving render()', () => {
  fakeDocument();
  const logged = [];
  const log = console.log;
  console.log = (m) => logged.push(m);
  try {
    const rand = seededRandom(109);
    for (let i = 0; i < 3000; ++i) page.render(randomValue(rand, 0));
    for (const v of [null, 7, 'x', [], true, { fleet: { rows: 'x' } }, { alerts: [null, 3] }]) page.render(v);
  } finally { console.log = log; }
  assert.ok(!logged.some((m) => String(m).includes('render') && String(m).includes('FAILED')), logged.find((m) => String(m).includes('FAILED')));
});

test('snapshot text stays text, and large snapshots render', () => {
  const byId = fakeDocument();
  const hostile = '</script><img src=x onerror=alert(1)>';
  const rows = Array.from({ length: 10000 }, (_, i) => ({ cardId: 'c' + i, sessionId: 's' + i, state: 'trabalhando', name: i ? 'n' + i : hostile }));
  const totals = Object.fromEntries(rows.map((r, i) => [r.sessionId, { tokens: i }]));
  const started = Date.now();
  page.render({ fleet: { rows }, raceTotals: totals, alerts: [{ message: 'x'.repeat(1 << 20), kind: 'fileConflict', at: 'nope' }],
    pendingDecisions: [{ id: 'd1', sessionTitle: hostile, summary: 'rm -rf /tmp/zz' }] });
  assert.ok(Date.now() - started < 20000);
  const race = byId.get('raceWrap');
  assert.strictEqual(race.children.length, 10000);
  assert.strictEqual(race.style.height, 10000 * 40 + 'px');
  const named = race.children.find((e) => e.querySelector('.race-name').textContent === hostile);
  assert.ok(named, 'the hostile name shows as text');
  assert.strictEqual(named.style.top, 9999 * 40 + 'px');
  const drawer = byId.get('drawerBody');
  assert.ok(drawer.all().every((e) => e.tagName !== 'img'));
  assert.ok(drawer.textContent.includes(hostile));
  assert.ok(byId.get('drawer').className.includes('open'));
  page.render({ fleet: { rows: [] }, pendingDecisions: [] });
  assert.ok(!byId.get('drawer').className.includes('open'));
  assert.strictEqual(byId.get('drawerBody').children.length, 0);
});

test('a refused allow shows its label until a snapshot without that decision', () => {
  const byId = fakeDocument();
  page.state.labels = { allowRefused: 'Allowed only in the agent's terminal', allow: 'Allow', deny: 'Deny' };
  page.state.refused.add('d1');
  const pending = { pendingDecisions: [{ id: 'd1', sessionId: 's', summary: 'rm -rf zz' }] };
  page.render(pending);
  assert.ok(byId.get('drawerBody').textContent.includes('Allowed only in the agent's terminal'));
  page.render({ pendingDecisions: [] });
  page.render(pending);
  assert.ok(!byId.get('drawerBody').textContent.includes('Allowed only in the agent's terminal'));
  page.state.labels = {};
});

test('the weekly projection chart: measured line and area, dashes from the last measured point, limit, pace, dot, overrun', () => {
  const day = (d) => `2026-03-0${d}T00:00:00Z`;
  const pts = (...list) => list.map(([d, percent, projected]) => ({ day: day(d), percent, projected }));
  const cases = [
    {
      name: 'two measured, two projected, no crossing',
      snapshot: { weeklyProjectedPercent: 90, weeklyProjectionPoints: pts([1, 0, false], [2, 30, false], [3, 60, true], [4, 90, true]) },
      want: { text: '90%', cls: 'warn', over: false, solid: 'M0.0 68.0 L73.3 49.1', dash: 'M73.3 49.1 L146.7 30.2 L220.0 11.3',
        area: 'M0.0 68.0 L73.3 49.1 L73.3 68.0 L0.0 68.0 Z', limitY: '5.0', dot: ['73.3', '49.1'], overrunX: '220.0', overrunWidth: '0.0' },
    },
    {
      name: 'projected from the first point: no measured line, area or dot',
      snapshot: { weeklyProjectedPercent: 50, weeklyProjectionPoints: pts([1, 10, true], [3, 50, true]) },
      want: { text: '50%', cls: 'good', over: false, solid: '', dash: 'M0.0 61.7 L220.0 36.5', area: '', limitY: '5.0', dot: null,
        overrunX: '220.0', overrunWidth: '0.0' },
    },
    {
      name: 'over the limit, crossing half way: overrun from the middle, the domain grows',
      snapshot: { weeklyProjectedPercent: 125, weeklyProjectionCrossing: day(2), weeklyProjectionPoints: pts([1, 40, false], [3, 125, true]) },
      want: { text: '125%', cls: 'crit', over: true, solid: 'M0.0 47.9', dash: 'M0.0 47.9 L220.0 5.0',
        area: 'M0.0 47.9 L0.0 68.0 L0.0 68.0 Z', limitY: '17.6', dot: ['0.0', '47.9'], overrunX: '110.0', overrunWidth: '110.0' },
    },
    {
      name: 'crossing before the first point: the overrun covers the chart',
      snapshot: { weeklyProjectedPercent: 100, weeklyProjectionCrossing: '2026-02-20T00:00:00Z', weeklyProjectionPoints: pts([1, 100, false], [2, 100, false]) },
      want: { text: '100%', cls: 'crit', over: true, solid: 'M0.0 5.0 L220.0 5.0', dash: '', area: 'M0.0 5.0 L220.0 5.0 L220.0 68.0 L0.0 68.0 Z',
        limitY: '5.0', dot: ['220.0', '5.0'], overrunX: '0.0', overrunWidth: '220.0' },
    },
  ];
  const fixed = (c) => c && { ...c, limitY: c.limitY.toFixed(1), dot: c.dot && c.dot.map((v) => v.toFixed(1)),
    overrunX: c.overrunX.toFixed(1), overrunWidth: c.overrunWidth.toFixed(1) };
  for (const c of cases) assert.deepStrictEqual(fixed(page.projectionChart(c.snapshot)), c.want, c.name);
  const unavailable = [
    {},
    { weeklyProjectedPercent: 80, weeklyProjectionPoints: pts([1, 10, false]) },
    { weeklyProjectionPoints: pts([1, 10, false], [2, 20, false]) },
    { weeklyProjectedPercent: 80, weeklyProjectionPoints: [{ day: 'no date', percent: 5 }, { day: day(2), percent: NaN }] },
  ];
  for (const snapshot of unavailable) assert.strictEqual(page.projectionChart(snapshot), null, JSON.stringify(snapshot));
});

test('an unavailable projection after a chart empties the paths and hides the pace line and dot', () => {
  const byId = fakeDocument();
  const chart = { weeklyProjectedPercent: 90, weeklyProjectionPoints: [
    { day: '2026-03-01T00:00:00Z', percent: 10 }, { day: '2026-03-02T00:00:00Z', percent: 60, projected: true }] };
  page.render(chart);
  assert.notStrictEqual(byId.get('projLineSolid').getAttribute('d'), '');
  assert.strictEqual(byId.get('projPaceLine').getAttribute('hidden'), null);
  assert.strictEqual(byId.get('projDot').getAttribute('hidden'), null);
  page.render({});
  for (const id of ['projLineSolid', 'projLineDash', 'projArea']) assert.strictEqual(byId.get(id).getAttribute('d'), '', id);
  assert.strictEqual(byId.get('projPaceLine').getAttribute('hidden'), '');
  assert.strictEqual(byId.get('projDot').getAttribute('hidden'), '');
  assert.strictEqual(byId.get('projOverrun').getAttribute('width'), '0');
  assert.strictEqual(byId.get('projText').textContent, '—');
});

test('the pull gesture: live only from the top, half the travel up to 90 px, ready from 64, abandoned by a pull back', () => {
  const cases = [
    { name: 'a short pull is not ready', scrollTop: 0, moves: [100, 160], want: { live: true, distance: 30, ready: false } },
    { name: 'ready from 64 px', scrollTop: 0, moves: [100, 228], want: { live: true, distance: 64, ready: true } },
    { name: 'at most 90 px', scrollTop: 0, moves: [100, 600], want: { live: true, distance: 90, ready: true } },
    { name: 'back above the start abandons it for good', scrollTop: 0, moves: [100, 300, 90, 400],
      want: { live: false, distance: 0, ready: false } },
    { name: 'not at the top: never live', scrollTop: 12, moves: [100, 400], want: { live: false, distance: 0, ready: false } },
  ];
  for (const c of cases) {
    let pull = page.pullStart(c.scrollTop, c.moves[0]);
    for (const y of c.moves.slice(1)) pull = page.pullMove(pull, y);
    assert.deepStrictEqual({ live: pull.live, distance: pull.distance, ready: pull.ready }, c.want, c.name);
  }
});

test('a tap expands a card unless one is expanded, the screen is ultrawide or the tap hit a control', () => {
  const on = (selector) => ({ closest: (sel) => (sel.split(', ').includes(selector) ? {} : null) });
  const cases = [
    ['a tap on the card', on('div'), false, 390, 844, false],
    ['a card already expanded', on('div'), true, 390, 844, true],
    ['ultrawide, 2:1', on('div'), false, 1600, 800, true],
    ['just under 2:1', on('div'), false, 1599, 800, false],
    ['a button', on('button'), false, 390, 844, true],
    ['a link', on('a'), false, 390, 844, true],
    ['a theme option', on('.theme-opt'), false, 390, 844, true],
    ['no target', null, false, 390, 844, false],
  ];
  for (const [name, target, expanded, w, h, want] of cases)
    assert.strictEqual(page.expandBlocked(target, expanded, w, h), want, name);
});

test('the expansion animation starts from the old rectangle', () => {
  assert.strictEqual(page.flipFrom({ left: 10, top: 200, width: 100, height: 50 }, { left: 20, top: 40, width: 400, height: 200 }),
    'translate(-10px, 160px) scale(0.25, 0.25)');
  assert.strictEqual(page.flipFrom({ left: 0, top: 0, width: 100, height: 50 }, { left: 0, top: 0, width: 0, height: 0 }),
    'translate(0px, 0px) scale(100, 50)');
});

// ---- the drawer under taps: a clock and timers of the test's own, fetch answered here ----

function drawerRig(answerPost) {
  const byId = fakeDocument();
  let now = 1e6;
  const timers = [];
  global.setTimeout = (fn, ms) => { timers.push({ at: now + ms, fn }); return timers.length; };
  const realNow = Date.now;
  Date.now = () => now;
  const posts = [];
  let server = { pendingDecisions: [] };  // what GET /api/fleet answers
  global.fetch = async (url, init) => {
    if (init && init.method === 'POST') {
      posts.push([url.split('/')[3], JSON.parse(init.body).outcome]);
      return { status: answerPost(url) };
    }
    return { ok: true, status: 200, json: async () => server };
  };
  Object.assign(page.drawerHold, { pressing: false, until: 0, pressed: null, latest: null, timer: 0 });
  page.state.answered.clear();
  page.state.labels = { allow: 'Allow', deny: 'Deny' };
  page.setupDrawer();
  const drawer = byId.get('drawer');
  const rig = {
    posts,
    items: () => byId.get('drawerBody').children,
    summaries: () => rig.items().map((e) => e.querySelector('.decision-summary').textContent),
    button: (summary, cls) => rig.items().find((e) => e.querySelector('.decision-summary').textContent === summary).querySelector('.' + cls),
    serve: (snapshot) => { server = snapshot; },
    press: (target) => drawer.dispatch('pointerdown', target),
    lift: (target) => document.dispatch('pointerup', target),
    click: (target, detail = 1) => { if (!target.disabled) drawer.dispatch('click', target, { detail }); },
    tap: (target) => { rig.press(target); rig.lift(target); rig.click(target); },
    settle: async () => { await new Promise((r) => setImmediate(r)); },
    advance: async (ms) => {
      now += ms;
      for (let due = timers.filter((t) => t.at <= now); due.length; due = timers.filter((t) => t.at <= now)) {
        for (const t of due) { timers.splice(timers.indexOf(t), 1); t.fn(); }
      }
      await rig.settle();
    },
    done: () => { Date.now = realNow; delete global.fetch; page.state.labels = {}; },
  };
  return rig;
}

const twoPending = { pendingDecisions: [{ id: 'e2e', summary: 'npm run e2e' }, { id: 'fmt', summary: 'npm run fmt' }] };
const onlyE2e = { pendingDecisions: [{ id: 'e2e', summary: 'npm run e2e' }] };

test('a double tap answers the tapped decision once: it stays, answered, and nothing moves until the drawer settles', async () => {
  const rig = drawerRig(() => 200);
  try {
    page.render(twoPending);
    rig.serve(onlyE2e);  // the server has taken fmt's answer
    const allow = rig.button('npm run fmt', 'allow');
    rig.tap(allow);
    await rig.settle();  // the page's own refresh after the answer brings the snapshot without fmt
    await rig.advance(180);
    rig.tap(rig.button('npm run fmt', 'allow'));  // the same place: the same, answered, decision
    await rig.settle();
    assert.deepStrictEqual(rig.posts, [['fmt', 'allow']]);
    assert.deepStrictEqual(rig.summaries(), ['npm run e2e', 'npm run fmt'], 'nothing moved');
    const fmt = rig.items()[1];
    assert.ok(fmt.className.includes('answered'));
    assert.ok(rig.button('npm run fmt', 'allow').disabled && rig.button('npm run fmt', 'deny').disabled);
    assert.ok(rig.button('npm run fmt', 'allow').className.includes('chosen'));
    assert.ok(!rig.button('npm run e2e', 'allow').disabled);
    await rig.advance(page.DRAWER_SETTLE_MS);
    assert.deepStrictEqual(rig.summaries(), ['npm run e2e'], 'confirmed: the answered item leaves once the drawer is free');
    assert.ok(!rig.button('npm run e2e', 'allow').disabled);
  } finally { rig.done(); }
});

test('a tap counts only on the button its press came down on; a long press holds the drawer; a keyboard press answers', async () => {
  const rig = drawerRig(() => 200);
  try {
    page.render(twoPending);
    rig.press(rig.button('npm run e2e', 'allow'));
    rig.click(rig.button('npm run e2e', 'deny'));
    assert.deepStrictEqual(rig.posts, [], 'a press on Allow that ends as a click on Deny answers nothing');
    rig.press(rig.button('npm run fmt', 'deny'));
    page.render(onlyE2e);
    await rig.advance(5000);
    assert.deepStrictEqual(rig.summaries(), ['npm run e2e', 'npm run fmt'], 'nothing moves under a press');
    rig.lift();
    await rig.advance(page.DRAWER_SETTLE_MS);
    assert.deepStrictEqual(rig.summaries(), ['npm run e2e']);
    rig.click(rig.button('npm run e2e', 'deny'), 0);
    await rig.settle();
    assert.deepStrictEqual(rig.posts, [['e2e', 'deny']]);
  } finally { rig.done(); }
});

test('an answer refused or not delivered gives the buttons back; one already gone waits for the snapshot', async () => {
  for (const [status, back] of [[403, true], [500, true], [0, true], [404, false]]) {
    const rig = drawerRig(() => { if (!status) throw new Error('offline'); return status; });
    try {
      page.render(twoPending);
      rig.serve(twoPending);
      rig.tap(rig.button('npm run fmt', 'allow'));
      await rig.advance(page.DRAWER_SETTLE_MS);
      assert.strictEqual(!rig.button('npm run fmt', 'allow').disabled, back, 'status ' + status);
      assert.strictEqual(rig.items()[1].className.includes('answered'), !back, 'status ' + status);
    } finally { rig.done(); page.state.refused.clear(); }
  }
});

