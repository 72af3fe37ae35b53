// The phone monitor's page script: finds the token, follows the snapshots (one fetch, then the live
// feed, reconnecting every 2 s), renders every card from each snapshot, shows the pending decisions
// in the drawer and answers them, and drives the theme picker and the other controls.
// Snapshot text is only ever set with textContent: nothing from the server is read as markup.
'use strict';

const RACE_ROW_PX = 40;
const RECONNECT_MS = 2000;
const THEMES = [
  { id: 'dark', label: 'themeDark', swatch: ['#182527', '#e08c6b', '#8fb07f'] },
  { id: 'light', label: 'themeLight', swatch: ['#F4EDE2', '#C15F3C', '#6E8E63'] },
  { id: 'synthwave', label: 'themeSynthwave', swatch: ['#0B0714', '#B388FF', '#39FF88'] },
  { id: 'ambrel-pink', label: 'themeAmbrelPink', swatch: ['#FDF1F4', '#E8688A', '#7FAE8C'] },
  { id: 'gruvbox', label: 'themeGruvbox', swatch: ['#0A0602', '#FFB000', '#FFD166'] },
  { id: 'ayu', label: 'themeAyu', swatch: ['#241505', '#FFC93C', '#9DBB5E'] },
  { id: 'matrix', label: 'themeMatrix', swatch: ['#000000', '#00FF41', '#D4FF00'] },
  { id: 'lcd-retro', label: 'themeLcdRetro', swatch: ['#D3D6CD', '#000000', '#33422E'] },
];

// ---- pure helpers (also loaded by the unit tests) ----

function num(v) { return typeof v === 'number' && Number.isFinite(v) ? v : null; }
function list(v) { return Array.isArray(v) ? v : []; }
function obj(v) { return v !== null && typeof v === 'object' && !Array.isArray(v) ? v : {}; }
function text(v) { return typeof v === 'string' ? v : (num(v) !== null ? String(v) : ''); }
function clamp(v, lo, hi) { return Math.min(hi, Math.max(lo, v)); }
function label(labels, name) { return text(obj(labels)[name]); }

function severityClass(pct) { return pct >= 90 ? 'crit' : pct >= 70 ? 'warn' : 'good'; }

function formatMinutes(total) {
  const t = Math.max(0, Math.round(num(total) || 0));
  const h = Math.floor(t / 60), m = t % 60;
  if (h > 0) return h + 'h' + (m ? m + 'min' : '');
  return m + 'min';
}

function formatTokensCompact(n) {
  const v = num(n) || 0;
  if (v >= 1e6) return (v >= 1e7 ? Math.round(v / 1e6) : (v / 1e6).toFixed(1)) + 'M';
  if (v >= 1e3) return (v >= 1e4 ? Math.round(v / 1e3) : (v / 1e3).toFixed(1)) + 'k';
  return String(Math.round(v));
}

function pad2(n) { return (n < 10 ? '0' : '') + n; }
function clockText(date) { return pad2(date.getHours()) + ':' + pad2(date.getMinutes()); }
// The header clock: hours, minutes and seconds, rewritten every second.
function headerClockText(date) { return clockText(date) + ':' + pad2(date.getSeconds()); }
const CLOCK_TICK_MS = 1000;

function dayKey(date) { return date.getFullYear() + '-' + pad2(date.getMonth() + 1) + '-' + pad2(date.getDate()); }

// Seconds of a window gone by at `nowMs`, as a percent; null without a reset time.
function windowElapsedPercent(resetsAt, windowSeconds, nowMs) {
  const at = typeof resetsAt === 'string' || num(resetsAt) !== null ? new Date(resetsAt).getTime() : NaN;
  if (!Number.isFinite(at)) return null;
  const remaining = (at - nowMs) / 1000;
  return clamp(((windowSeconds - remaining) / windowSeconds) * 100, 0, 100);
}

// The fleet rows ranked by their session's tokens, most first; equal tokens keep the fleet order.
function rankRace(rows, totals) {
  const t = obj(totals);
  return list(rows)
    .map((row, i) => ({ row: obj(row), i, tokens: num(obj(t[text(obj(row).sessionId)]).tokens) || 0 }))
    .sort((a, b) => b.tokens - a.tokens || a.i - b.i)
    .map((e, rank) => ({ row: e.row, tokens: e.tokens, rank, top: rank * RACE_ROW_PX }));
}

// The token from the address, else the stored one; `store` keeps an address's token.
function findToken(search, storage) {
  let fromUrl = '';
  try { fromUrl = new URLSearchParams(search).get('token') || ''; } catch (e) { fromUrl = ''; }
  try {
    if (fromUrl) { storage.setItem('zb-token', fromUrl); return fromUrl; }
    return storage.getItem('zb-token') || '';
  } catch (e) { return fromUrl; }
}

function isEmbedded(search, userAgent) {
  let embed = '';
  try { embed = new URLSearchParams(search).get('embed') || ''; } catch (e) { embed = ''; }
  return embed === '1' || /ambrelmonitorembedded/i.test(text(userAgent));
}

// The theme stored under "zb-theme" set on `root` before the first paint; failures keep the default.
function restoreTheme(root, storage) {
  try {
    const zbTheme = storage.getItem('zb-theme');
    if (zbTheme) root.setAttribute('data-theme', zbTheme);
  } catch (e) { /* private mode: the default theme */ }
}

// ---- the document ----

const state = { token: '', embedded: false, raceRows: new Map(), refused: new Set(), answered: new Map(), iconFace: false,
  labels: {} };

function $(id) { return typeof document !== 'undefined' ? document.getElementById(id) : null; }
function L_(name) { return label(state.labels, name); }
function setText(id, value) { const e = $(id); if (e) e.textContent = value; }
function setClass(id, cls) { const e = $(id); if (e) e.className = cls; }
function make(tag, cls, content) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (content !== undefined) e.textContent = content;
  return e;
}
function clear(e) { while (e && e.firstChild) e.removeChild(e.firstChild); }
function dbg(tag, msg) { if (typeof console !== 'undefined') console.log('[' + tag + '] ' + msg); }
function api(path) { return path + (path.includes('?') ? '&' : '?') + 'token=' + encodeURIComponent(state.token); }

function setRingFill(id, percent, colorVar) {
  const ring = $(id);
  if (!ring) return;
  const c = 2 * Math.PI * (parseFloat(ring.getAttribute('r')) || 0);
  ring.style.strokeDasharray = String(c);
  if (percent === null) {
    ring.style.stroke = 'var(--line)';
    ring.style.strokeDashoffset = String(c);
    return;
  }
  if (colorVar) ring.style.stroke = 'var(--' + colorVar + ')';
  ring.style.strokeDashoffset = String(c * (1 - clamp(percent, 0, 100) / 100));
}

function renderFleetStrip(fleet) {
  const rows = list(obj(fleet).rows).map(obj);
  const count = (s) => rows.filter((r) => r.state === s).length;
  const work = count('trabalhando'), wait = count('esperando'), idle = count('repouso');
  setText('heroCount', rows.length + ' ' + L_('sessionsSuffix'));
  setText('heroStatus', wait > 0 ? wait + ' ' + L_('fleetWaitingSuffix') : L_('fleetFlowing'));
  setClass('heroStatus', 'hero-status ' + (wait > 0 ? 'warn' : 'good'));
  const pop = $('heroPop');
  if (pop) {
    clear(pop);
    [[work, 'trabalhando', 'warn'], [wait, 'esperando', 'crit'], [idle, 'repouso', 'good']].forEach(([n, key, tone]) => {
      const line = make('div', 'pop-line');
      line.appendChild(make('span', 'pop-dot ' + tone));
      line.appendChild(make('span', '', n + ' ' + L_(key)));
      pop.appendChild(line);
    });
  }
  const total = Math.max(1, rows.length), c = 2 * Math.PI * 13;
  let start = 0;
  [['segWork', work], ['segWait', wait], ['segIdle', idle]].forEach(([id, n]) => {
    const seg = $(id);
    const f = rows.length ? n / total : 0;
    if (seg) {
      seg.setAttribute('stroke-dasharray', c * f + ' ' + c * (1 - f));
      seg.setAttribute('transform', 'rotate(' + (start * 360 - 90) + ' 16 16)');
    }
    start += f;
  });
}

function raceRow() {
  const row = make('div', 'race-row');
  row.appendChild(make('span', 'race-rank'));
  const id = make('div', 'race-id');
  id.appendChild(make('span', 'race-name'));
  id.appendChild(make('span', 'race-project'));
  row.appendChild(id);
  const track = make('div', 'race-track');
  track.appendChild(make('div', 'race-fill'));
  row.appendChild(track);
  row.appendChild(make('span', 'race-value'));
  row.appendChild(make('span', 'race-sys'));
  return row;
}

function renderRace(snapshot) {
  const wrap = $('raceWrap');
  if (!wrap) return;
  const ranked = rankRace(obj(snapshot.fleet).rows, snapshot.raceTotals);
  const usage = obj(snapshot.raceProcessUsage);
  const maxTok = Math.max(1, ranked.length ? ranked[0].tokens : 0);
  const seen = new Set();
  const tone = { esperando: 'crit', trabalhando: 'warn', repouso: 'good' };
  ranked.forEach(({ row, tokens, rank, top }) => {
    const key = text(row.cardId) || 'row-' + rank;
    seen.add(key);
    let e = state.raceRows.get(key);
    if (!e) { e = raceRow(); e.style.top = top + 'px'; wrap.appendChild(e); state.raceRows.set(key, e); }
    e.dataset.rank = String(rank);
    e.style.top = top + 'px';
    e.querySelector('.race-rank').textContent = String(rank + 1);
    e.querySelector('.race-name').textContent = text(row.name);
    e.querySelector('.race-project').textContent = text(row.project);
    const fill = e.querySelector('.race-fill');
    fill.className = 'race-fill ' + (tone[row.state] || 'good');
    fill.style.width = Math.max(4, (tokens / maxTok) * 100) + '%';
    e.querySelector('.race-value').textContent = formatTokensCompact(tokens);
    const sys = obj(usage[key]);
    const mb = num(sys.megabytes), cpu = num(sys.cpuPercent);
    e.querySelector('.race-sys').textContent = mb === null || cpu === null ? '' :
      (mb / 1024).toFixed(1) + ' ' + L_('gbSuffix') + ' · ' + Math.round(cpu) + L_('cpuSuffix');
  });
  for (const [key, e] of state.raceRows) {
    if (seen.has(key)) continue;
    e.classList.add('leaving');
    state.raceRows.delete(key);
    setTimeout(() => e.remove(), 320);
  }
  wrap.style.height = ranked.length * RACE_ROW_PX + 'px';
}

function alertRows(container, alerts, limit, detailed) {
  if (!container) return;
  clear(container);
  if (!alerts.length) { container.appendChild(make('div', 'alert-row', L_('noAlerts'))); return; }
  const tone = { fileConflict: 'crit', windowOpened: 'warn' };
  alerts.slice(0, limit).forEach((a) => {
    const row = make('div', 'alert-row');
    if (!detailed) { row.textContent = text(a.message); container.appendChild(row); return; }
    row.appendChild(make('span', 'alert-dot ' + (tone[a.kind] || 'good')));
    row.appendChild(make('span', 'alert-msg', text(a.message)));
    const at = new Date(a.at).getTime();
    const mins = Number.isFinite(at) ? Math.max(0, Math.round((Date.now() - at) / 60000)) : 0;
    row.appendChild(make('span', 'alert-time', mins < 1 ? '' : formatMinutes(mins)));
    container.appendChild(row);
  });
}

function renderAlerts(snapshot) {
  const alerts = list(snapshot.alerts).map(obj);
  const unread = num(snapshot.unreadAlertCount) || 0;
  const badge = $('bellBadge');
  if (badge) { badge.hidden = unread <= 0; badge.textContent = unread > 0 ? String(unread) : ''; }
  alertRows($('alertPop'), alerts, 20, false);
  alertRows($('companionAlerts'), alerts, 20, false);
  alertRows($('alertsCardList'), alerts, 3, true);
  setText('alertsSeeAll', L_('seeAll') + ' (' + alerts.length + ')');
}

function renderSysUsage(snapshot) {
  const mb = num(snapshot.fleetMemoryMB), cpu = num(snapshot.fleetCPUPercent);
  setText('sysUsage', mb === null || cpu === null ? '—' :
    (mb / 1024).toFixed(1) + ' ' + L_('gbSuffix') + ' · ' + Math.round(cpu) + L_('cpuSuffix'));
}

function renderSessionWindow(snapshot) {
  const pct = num(snapshot.sessionPercent);
  setRingFill('qSessionFillOuter', pct, pct === null ? null : severityClass(pct));
  setRingFill('qSessionFillInner', windowElapsedPercent(snapshot.sessionResetsAt, 18000, Date.now()), 'ink-dim');
  setText('qSessionPct', pct === null ? '—' : Math.round(pct) + '%');
  const at = new Date(snapshot.sessionResetsAt);
  const known = snapshot.sessionResetsAt != null && Number.isFinite(at.getTime());
  setText('qSessionResetLine1', known ? L_('resetsIn') + ' ' + formatMinutes((at - Date.now()) / 60000) : '');
  setText('qSessionResetLine2', known ? L_('atClock') + ' ' + clockText(at) : '');
}

function magnitudeRow(name, pct, value, tone) {
  const row = make('div', 'model-row');
  row.appendChild(make('span', 'model-name', name));
  const track = make('div', 'model-track');
  const fill = make('div', 'model-fill' + (tone ? ' ' + tone : ''));
  fill.style.width = clamp(pct, 0, 100) + '%';
  track.appendChild(fill);
  row.appendChild(track);
  row.appendChild(make('span', 'model-pct', value));
  return row;
}

function renderWeeklyWindow(snapshot) {
  const box = $('weeklyBars');
  if (!box) return;
  clear(box);
  const used = num(snapshot.weeklyPercent);
  const elapsed = windowElapsedPercent(snapshot.weeklyResetsAt, 604800, Date.now());
  const row = magnitudeRow(L_('ringUsed'), used === null ? 0 : Math.max(2, Math.min(100, Math.round(used))),
    used === null ? '—' : Math.round(used) + '%', used === null ? '' : severityClass(used));
  const track = row.querySelector('.model-track');
  track.classList.add('pace-track');
  if (elapsed !== null) {
    const marker = make('span', 'pace-marker');
    marker.style.left = elapsed.toFixed(1) + '%';
    track.appendChild(marker);
  }
  box.appendChild(row);
  if (elapsed === null) return;
  let verdict = L_('pace') + ' ' + Math.round(elapsed) + '%';
  if (used !== null) {
    const delta = Math.round(used - elapsed);
    verdict = Math.abs(delta) < 1 ? L_('paceOn') :
      verdict + ' ' + Math.abs(delta) + ' ' + L_('pacePts') + ' ' + (delta > 0 ? L_('paceAbove') : L_('paceBelow'));
  }
  box.appendChild(make('div', 'pace-verdict', verdict));
}

function renderBurn(snapshot) {
  const minutes = num(snapshot.burnMinutes);
  setText('qBurnEta', minutes === null ? '—' : minutes <= 0 ? L_('burnExhausted') : Math.round(minutes) + L_('minSuffix'));
  setClass('qBurnEta', 'big ' + (minutes === null ? '' : minutes <= 0 || minutes < 10 ? 'crit' : minutes < 30 ? 'warn' : ''));
  const rate = num(snapshot.burnRatePercent), perMin = num(snapshot.burnTokensPerMinute);
  const known = rate !== null && perMin !== null;
  setText('burnRateVal', known ? Math.round(perMin) + ' ' + L_('tokPerMin') : '—');
  setText('burnStatus', !known ? '' : L_(rate < 70 ? 'gaugeCalm' : rate < 90 ? 'gaugeModerate' : 'gaugeHot'));
  setClass('burnStatus', 'sub ' + (known ? severityClass(rate) : ''));
  const p = known ? clamp(rate, 0, 100) : 0;
  const needle = $('gaugeNeedle');
  if (needle) {
    needle.style.transform = 'rotate(' + (2.4 * p - 120) + 'deg)';
    needle.style.stroke = known ? 'var(--' + severityClass(p) + ')' : 'var(--ink-dim)';
  }
  const fill = $('gaugeArcFill');
  if (!fill) return;
  if (!known || p === 0) { fill.setAttribute('d', ''); return; }
  const theta = ((150 + 2.4 * p) * Math.PI) / 180;
  const x = 50 + 40 * Math.cos(theta), y = 54 + 40 * Math.sin(theta);
  fill.setAttribute('d', 'M 15.36 74 A 40 40 0 ' + (2.4 * p > 180 ? 1 : 0) + ' 1 ' + x.toFixed(2) + ' ' + y.toFixed(2));
  fill.style.stroke = 'var(--' + severityClass(p) + ')';
}

// The weekly projection chart (220 x 68): the measured line and the area under it, the projected
// line dashed from the last measured point, the limit (100 %) and even-pace lines, the present dot
// and the overrun zone from the crossing of 100 %. Null when there is nothing to project.
const PROJ_W = 220;
const PROJ_H = 68;
function projectionChart(snapshot) {
  const s = obj(snapshot);
  const projected = num(s.weeklyProjectedPercent);
  const points = list(s.weeklyProjectionPoints).map(obj)
    .map((pt) => ({ time: Date.parse(text(pt.day)), percent: num(pt.percent), projected: pt.projected === true }))
    .filter((pt) => Number.isFinite(pt.time) && pt.percent !== null);
  if (projected === null || points.length < 2) return null;
  const maxDomain = Math.max(100, ...points.map((pt) => pt.percent)) * 1.08;
  const first = points[0].time;
  const span = Math.max(1, points[points.length - 1].time - first);
  const x = (time) => ((time - first) / span) * PROJ_W;
  const y = (percent) => PROJ_H - Math.min(1, percent / maxDomain) * PROJ_H;
  const at = (pt) => [x(pt.time), y(pt.percent)];
  const path = (pts) => pts.map((pt, i) => (i ? 'L' : 'M') + at(pt).map((v) => v.toFixed(1)).join(' ')).join(' ');
  const measured = points.filter((pt) => !pt.projected);
  const firstProjected = points.findIndex((pt) => pt.projected);
  const dashed = firstProjected < 0 ? [] : points.slice(Math.max(0, firstProjected - 1));
  const last = measured[measured.length - 1];
  let area = '';
  if (measured.length) {
    area = path(measured) + ' L' + x(last.time).toFixed(1) + ' ' + PROJ_H.toFixed(1) +
      ' L' + x(measured[0].time).toFixed(1) + ' ' + PROJ_H.toFixed(1) + ' Z';
  }
  const crossing = Date.parse(text(s.weeklyProjectionCrossing));
  const overrunX = Number.isFinite(crossing) ? clamp(x(crossing), 0, PROJ_W) : PROJ_W;
  return {
    text: Math.round(projected) + '%',
    cls: projected >= 100 ? 'crit' : projected >= 90 ? 'warn' : 'good',
    over: projected >= 100,
    solid: path(measured),
    dash: path(dashed),
    area,
    limitY: y(100),
    dot: last ? at(last) : null,
    overrunX,
    overrunWidth: PROJ_W - overrunX,
  };
}

// SVG elements have no hidden property: the attribute, with the style sheet's rule for it.
function showSvg(e, shown) { if (e) { if (shown) e.removeAttribute('hidden'); else e.setAttribute('hidden', ''); } }

function renderProjection(snapshot) {
  const chart = projectionChart(snapshot);
  const setD = (id, d) => { const e = $(id); if (e) e.setAttribute('d', d); };
  const overrun = $('projOverrun');
  const pace = $('projPaceLine');
  const dot = $('projDot');
  const limit = $('projLimitLine');
  if (!chart) {
    setText('projText', '—');
    setClass('projText', 'proj-text');
    setText('projSub', L_('projectionUnavailable'));
    ['projLineSolid', 'projLineDash', 'projArea'].forEach((id) => setD(id, ''));
    if (overrun) { overrun.setAttribute('x', String(PROJ_W)); overrun.setAttribute('width', '0'); }
    showSvg(pace, false);
    showSvg(dot, false);
    return;
  }
  setText('projText', chart.text);
  setClass('projText', 'proj-text ' + chart.cls);
  setText('projSub', chart.over ? L_('projectedAtReset') : '');
  setD('projLineSolid', chart.solid);
  setD('projLineDash', chart.dash);
  setD('projArea', chart.area);
  const limitY = chart.limitY.toFixed(1);
  if (limit) { limit.setAttribute('y1', limitY); limit.setAttribute('y2', limitY); }
  if (pace) pace.setAttribute('y2', limitY);
  showSvg(pace, true);
  if (overrun) { overrun.setAttribute('x', chart.overrunX.toFixed(1)); overrun.setAttribute('width', chart.overrunWidth.toFixed(1)); }
  if (dot) {
    showSvg(dot, !!chart.dot);
    if (chart.dot) { dot.setAttribute('cx', chart.dot[0].toFixed(1)); dot.setAttribute('cy', chart.dot[1].toFixed(1)); }
  }
}

function renderSessionWindows(snapshot) {
  const row = $('winRow');
  if (!row) return;
  clear(row);
  const windows = list(snapshot.sessionWindows).map(obj);
  if (!windows.length) { row.appendChild(make('span', 'win-empty', L_('winEmpty'))); }
  const maxTok = Math.max(1, ...windows.map((w) => num(w.tokens) || 0));
  windows.slice(-12).forEach((w) => {
    const chip = make('div', 'win-chip');
    const track = make('div', 'win-bar-track');
    const fill = make('div', 'win-bar-fill');
    fill.style.height = ((num(w.tokens) || 0) / maxTok) * 100 + '%';
    track.appendChild(fill);
    chip.appendChild(track);
    chip.appendChild(make('span', 'win-tok', formatTokensCompact(w.tokens)));
    row.appendChild(chip);
  });
  const hits = num(snapshot.quotaCeilingHits);
  setText('ceilingText', hits === null ? '—' : L_('ceilingLabel') + ' ' + hits);
}

function renderQuota(snapshot) {
  renderSessionWindow(snapshot);
  renderWeeklyWindow(snapshot);
  renderBurn(snapshot);
  renderProjection(snapshot);
  renderSessionWindows(snapshot);
}

function renderTeamsProjects(snapshot) {
  const box = $('teamsProjectsList');
  if (!box) return;
  clear(box);
  const counts = [['labelTeams', snapshot.teamsCount], ['labelWorkspaces', snapshot.workspacesCount],
    ['labelProjects', snapshot.projectsCount], ['labelFavorites', snapshot.favoritesCount]];
  const max = Math.max(1, ...counts.map(([, n]) => num(n) || 0));
  counts.forEach(([key, n]) => {
    const v = num(n);
    box.appendChild(magnitudeRow(L_(key), v === null ? 0 : (v / max) * 100, v === null ? '—' : String(v), ''));
  });
}

function renderPermissions(snapshot) {
  const granted = num(snapshot.permissionsGranted), total = num(snapshot.permissionsTotal);
  if (granted === null || total === null) { setText('permText', '—'); setText('permStatus', ''); return; }
  setText('permText', granted + '/' + total);
  const missing = total - granted;
  setText('permStatus', missing > 0 ? L_('permMissingPrefix') + ' ' + missing : L_('permAllGranted'));
  setClass('permStatus', 'sub ' + (missing > 0 ? 'warn' : 'good'));
}

function renderTokensAndModels(snapshot) {
  const days = list(snapshot.dailyTokens).map(obj);
  const today = days.find((d) => { const t = new Date(d.day); return Number.isFinite(t.getTime()) && dayKey(t) === dayKey(new Date()); });
  setText('tokensTodayVal', today ? formatTokensCompact(today.tokens) : '—');
  const cost = num(snapshot.todayCost);
  setText('tokensTodaySub', cost === null ? '' : '$' + cost.toFixed(2));
  const box = $('modelList');
  if (!box) return;
  clear(box);
  const shares = list(snapshot.modelShares).map(obj);
  if (!shares.length) { box.appendChild(make('span', 'win-empty', '—')); return; }
  const total = Math.max(1, shares.reduce((s, m) => s + (num(m.tokens) || 0), 0));
  shares.slice(0, 8).forEach((m) => {
    const pct = ((num(m.tokens) || 0) / total) * 100;
    box.appendChild(magnitudeRow(text(m.label), pct, Math.round(pct) + '%', ''));
  });
}

function renderCalendar(snapshot) {
  const grid = $('calendarGrid');
  if (!grid) return;
  clear(grid);
  const filled = new Set(list(snapshot.dailyTokens).map(obj).filter((d) => (num(d.tokens) || 0) > 0)
    .map((d) => new Date(d.day)).filter((t) => Number.isFinite(t.getTime())).map(dayKey));
  const now = new Date();
  for (let back = 34; back >= 0; --back) {
    const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() - back);
    const cell = make('span', 'calendar-day' + (filled.has(dayKey(d)) ? ' filled' : '') + (back === 0 ? ' today' : ''),
      String(d.getDate()));
    grid.appendChild(cell);
  }
}

function worktreeList(box, rows) {
  if (!box) return;
  clear(box);
  if (!rows.length) { box.appendChild(make('div', 'wt-empty', L_('wtEmpty'))); return; }
  rows.slice(0, 60).forEach((w) => {
    const row = make('div', 'wt-row');
    row.appendChild(make('span', 'wt-dot ' + (w.dirty === true ? 'warn' : 'good')));
    row.appendChild(make('span', 'wt-name', text(w.name)));
    row.appendChild(make('span', 'wt-branch', text(w.branch)));
    const stat = make('span', 'wt-stat');
    const ahead = num(w.unpushed);
    if (ahead) stat.appendChild(make('span', 'wt-ahead', '↑' + ahead));
    if (w.dirty === true) stat.appendChild(make('span', 'wt-dirty-mark', '●'));
    row.appendChild(stat);
    box.appendChild(row);
    const base = text(w.originBase);
    const origin = base ? (w.originForked === true ? L_('wtFromFork') : L_('wtFrom')).replace('%@', base) : '';
    if (origin && w.isMain !== true) box.appendChild(make('div', 'wt-origin', origin));
  });
}

function renderWorktrees(snapshot) {
  const rows = list(snapshot.worktreeRows).map(obj);
  worktreeList($('wtListMain'), rows);
  worktreeList($('wtListCompanion'), rows);
}

function renderReportInsights(insights) {
  const r = obj(insights);
  const minutes = (v) => (num(v) === null ? '—' : formatMinutes(v));
  setText('parallelismText', num(r.parallelism) === null ? '—' : r.parallelism.toFixed(1));
  setText('latencyVal', minutes(r.humanLatencyMedianMinutes));
  setText('deadtimeVal', minutes(r.deadTimeMedianMinutes));
  setText('adviceText', text(r.planAdviceText) || (insights ? L_('adviceNone') : L_('tapRefresh')));
  const hourly = list(r.hourlyMinutes);
  const max = Math.max(1, ...hourly.map((v) => num(v) || 0));
  for (let h = 0; h < 24; ++h) {
    const spoke = $('hSpoke' + h);
    if (!spoke) continue;
    const a = ((h / 24) * 360 - 90) * Math.PI / 180, len = 12 + ((num(hourly[h]) || 0) / max) * 34;
    spoke.setAttribute('x2', (50 + len * Math.cos(a)).toFixed(2));
    spoke.setAttribute('y2', (50 + len * Math.sin(a)).toFixed(2));
  }
}

// ---- the drawer of pending decisions ----
// A tap answers the decision whose button was under the finger when it came down, once: the
// answered item keeps its place, shown answered with its buttons off, until a snapshot no longer
// lists it. The drawer is never redrawn while a finger is on it, nor for a moment after it lifts,
// so the second tap of a double tap lands on the same answered decision (were it sent, the server
// would answer 404), never on another that slid into its place.
const DRAWER_SETTLE_MS = 600;
const drawerHold = { pressing: false, until: 0, pressed: null, latest: null, timer: 0 };

// Whether the drawer may be redrawn at `nowMs`.
function drawerFree(hold, nowMs) { return !hold.pressing && nowMs >= hold.until; }

// `answer` is the body its tap sends; `index` its place among the item's buttons.
function decisionButton(cls, caption, id, answer, index) {
  const b = make('button', 'decision-btn' + (cls ? ' ' + cls : ''), caption);
  b.decision = { id, answer, index };
  return b;
}

function decisionChoices(d) {
  const options = list(obj(list(d.questions)[0]).options).map(obj);
  if (options.length) return options.map((o) => ['', text(o.label), { outcome: 'answers', answers: { 0: text(o.label) } }]);
  return [['allow', L_('allow'), { outcome: 'allow' }], ['deny', L_('deny'), { outcome: 'deny' }]];
}

// An answered item: every button off, the tapped one marked.
function markAnswered(item, chosen) {
  item.classList.add('answered');
  Array.from(item.querySelector('.decision-opts').children).forEach((b, i) => {
    b.disabled = true;
    if (i === chosen) b.classList.add('chosen');
  });
}

function drawDrawer(snapshot) {
  const drawer = $('drawer'), body = $('drawerBody');
  if (!drawer || !body) return;
  const pending = list(obj(snapshot).pendingDecisions).map(obj);
  const ids = new Set(pending.map((d) => text(d.id)));
  for (const id of state.refused) if (!ids.has(id)) state.refused.delete(id);
  for (const id of state.answered.keys()) if (!ids.has(id)) state.answered.delete(id);
  clear(body);
  drawer.classList.toggle('open', pending.length > 0);
  pending.forEach((d) => {
    const id = text(d.id);
    const item = make('div', 'decision-item');
    item.appendChild(make('div', 'decision-who', text(d.sessionTitle) || text(d.sessionId)));
    item.appendChild(make('div', 'decision-summary', text(d.summary)));
    const opts = make('div', 'decision-opts');
    decisionChoices(d).forEach(([cls, caption, answer], i) => opts.appendChild(decisionButton(cls, caption, id, answer, i)));
    item.appendChild(opts);
    if (state.refused.has(id)) item.appendChild(make('div', 'decision-refused', L_('allowRefused')));
    const badge = make('div', 'amb');
    badge.appendChild(make('span', 'amb-dot'));
    badge.appendChild(make('span', '', L_('esperando')));
    item.appendChild(badge);
    if (state.answered.has(id)) markAnswered(item, state.answered.get(id));
    body.appendChild(item);
  });
}

// Draws the snapshot's decisions now, or keeps it for when the drawer is free.
function renderDrawer(snapshot) {
  drawerHold.latest = snapshot;
  if (drawerFree(drawerHold, Date.now())) { drawDrawer(snapshot); return; }
  if (drawerHold.timer) return;
  const wait = drawerHold.pressing ? DRAWER_SETTLE_MS : Math.max(0, drawerHold.until - Date.now());
  drawerHold.timer = setTimeout(() => { drawerHold.timer = 0; renderDrawer(drawerHold.latest); }, wait);
}

function decisionButtonAt(target) {
  return target && typeof target.closest === 'function' ? target.closest('button.decision-btn') : null;
}

function answerDecision(button) {
  const { id, answer, index } = button.decision;
  state.answered.set(id, index);
  const item = button.closest('.decision-item');
  if (item) markAnswered(item, index);
  return postResolve(id, answer);
}

// A pointer's click (detail 1 or more) answers only the button its press came down on; a
// keyboard's (detail 0) the focused button.
function setupDrawer() {
  const drawer = $('drawer');
  drawer.addEventListener('pointerdown', (e) => { drawerHold.pressing = true; drawerHold.pressed = decisionButtonAt(e.target); });
  const lift = () => {
    if (!drawerHold.pressing) return;
    drawerHold.pressing = false;
    drawerHold.until = Date.now() + DRAWER_SETTLE_MS;
  };
  document.addEventListener('pointerup', lift);
  document.addEventListener('pointercancel', lift);
  drawer.addEventListener('click', (e) => {
    const button = decisionButtonAt(e.target);
    const pressed = drawerHold.pressed;
    drawerHold.pressed = null;
    if (!button || button.disabled || (e.detail > 0 && pressed !== button)) return;
    answerDecision(button);
  });
}

// Every card from one snapshot; a renderer's failure ends this snapshot, the next starts afresh.
function render(snapshot) {
  const s = obj(snapshot);
  try {
    renderFleetStrip(s.fleet);
    renderRace(s);
    renderAlerts(s);
    renderDrawer(s);
    renderSysUsage(s);
    renderQuota(s);
    renderTeamsProjects(s);
    renderPermissions(s);
    renderTokensAndModels(s);
    renderCalendar(s);
    renderWorktrees(s);
    renderReportInsights(s.reportInsights);
  } catch (e) {
    dbg('render', 'FAILED: ' + (e && e.message));
  }
}

async function refresh() {
  try {
    const r = await fetch(api('/api/fleet'));
    dbg('fetch', 'GET /api/fleet -> ' + r.status);
    if (r.ok) render(await r.json()); else dbg('fetch', (await r.text()).slice(0, 160));
  } catch (e) { dbg('fetch', (e && e.name) + ': ' + (e && e.message)); }
}

// Taken (200) or already gone (404): the item waits, answered, for the snapshot without it.
// Refused or not delivered: its buttons come back. The computer's policy refuses some allows:
// the drawer says so until the decision goes.
async function postResolve(id, body) {
  let status = 0;
  try {
    const r = await fetch(api('/api/decisions/' + encodeURIComponent(id) + '/resolve'),
      { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
    status = r.status;
  } catch (e) { dbg('resolve', (e && e.name) + ': ' + (e && e.message)); }
  if (status === 403 && body.outcome === 'allow') state.refused.add(id);
  if (status !== 200 && status !== 404) {
    state.answered.delete(id);
    renderDrawer(drawerHold.latest);
  }
  await refresh();
}

// The pull gesture, handled by the page itself (a full-screen or home-screen page gets no native
// pull-to-refresh): live only from the very top, half the finger's travel up to 90 px, ready to
// refresh from 64 px; a pull back up abandons it.
const PULL_MAX_PX = 90;
const PULL_READY_PX = 64;
function pullStart(scrollTop, y) { return { live: scrollTop <= 0, startY: y, distance: 0, ready: false }; }
function pullMove(pull, y) {
  if (!pull.live) return pull;
  const dy = y - pull.startY;
  if (!(dy > 0)) return { live: false, startY: pull.startY, distance: 0, ready: false };
  const distance = Math.min(dy * 0.5, PULL_MAX_PX);
  return { live: true, startY: pull.startY, distance, ready: distance >= PULL_READY_PX };
}

// The offset goes on top, not transform: the spin animation owns the transform.
function placePull(ptr, distance, opacity) {
  ptr.style.top = distance ? 'calc(-40px + ' + distance + 'px)' : '';
  ptr.style.opacity = opacity;
}

function setupPullToRefresh() {
  const ptr = $('ptr');
  if (!ptr) return;
  let pull = { live: false, startY: 0, distance: 0, ready: false };
  document.addEventListener('touchstart', (e) => {
    const scrollTop = document.scrollingElement ? document.scrollingElement.scrollTop : window.scrollY;
    pull = pullStart(scrollTop, e.touches[0].clientY);
    if (!pull.live) return;
    ptr.classList.remove('settling');
    ptr.classList.add('dragging');
  }, { passive: true });
  document.addEventListener('touchmove', (e) => {
    if (!pull.live) return;
    pull = pullMove(pull, e.touches[0].clientY);
    if (!pull.live) { ptr.classList.remove('dragging', 'ready'); placePull(ptr, 0, '0'); return; }
    placePull(ptr, pull.distance, Math.min(1, pull.distance / PULL_READY_PX).toFixed(2));
    ptr.classList.toggle('ready', pull.ready);
  }, { passive: true });
  document.addEventListener('touchend', () => {
    if (!pull.live) return;
    const ready = pull.ready;
    pull = { live: false, startY: 0, distance: 0, ready: false };
    ptr.classList.remove('dragging');
    ptr.classList.add('settling');
    if (!ready) { placePull(ptr, 0, '0'); return; }
    ptr.classList.add('spin');
    placePull(ptr, 50, '1');
    refresh().finally(() => setTimeout(() => {
      ptr.classList.remove('spin', 'ready');
      placePull(ptr, 0, '0');
    }, 350));
  });
}

// Card expansion: a tapped card itself (not a copy: its elements keep their ids and go on taking
// live updates) moves to the end of the body, magnified over a backdrop, and back on close. One at
// a time; never on an ultrawide screen or from a tap on a control.
function expandBlocked(target, alreadyExpanded, width, height) {
  if (alreadyExpanded || width / Math.max(1, height) >= 2) return true;
  return !!(target && typeof target.closest === 'function' && target.closest('button, a, .theme-opt'));
}

// The transform that puts a card laid out at rectangle `b` back where it was, at rectangle `a`.
function flipFrom(a, b) {
  return 'translate(' + (a.left - b.left) + 'px, ' + (a.top - b.top) + 'px) scale(' +
    a.width / Math.max(1, b.width) + ', ' + a.height / Math.max(1, b.height) + ')';
}

const expansion = { card: null, parent: null, next: null, close: null };

function animateFrom(card, a, b, done) {
  card.style.transformOrigin = 'top left';
  card.style.transition = 'none';
  card.style.transform = flipFrom(a, b);
  requestAnimationFrame(() => {
    card.style.transition = 'transform .32s cubic-bezier(.2,.8,.2,1)';
    card.style.transform = 'none';
    if (done) card.addEventListener('transitionend', done, { once: true });
  });
}

function expandCard(card) {
  const before = card.getBoundingClientRect();
  Object.assign(expansion, { card, parent: card.parentNode, next: card.nextSibling });
  document.body.appendChild(card);
  card.classList.add('card-expanded');
  const close = make('button', 'expand-btn card-expand-close msi', state.iconFace ? 'close' : '\u2715');
  close.dataset.icon = 'close';
  close.title = L_('collapse');
  close.addEventListener('click', (e) => { e.stopPropagation(); collapseCard(); });
  card.insertBefore(close, card.firstChild);
  expansion.close = close;
  animateFrom(card, before, card.getBoundingClientRect());
  $('cardExpandBackdrop').classList.add('open');
}

function collapseCard() {
  const card = expansion.card;
  if (!card) return;
  const before = card.getBoundingClientRect();
  card.classList.remove('card-expanded');
  expansion.parent.insertBefore(card, expansion.next);
  const after = card.getBoundingClientRect();
  expansion.close.remove();
  Object.assign(expansion, { card: null, parent: null, next: null, close: null });
  $('cardExpandBackdrop').classList.remove('open');
  animateFrom(card, before, after, () => {
    card.style.transition = '';
    card.style.transform = '';
    card.style.transformOrigin = '';
  });
}

function setupCardExpansion() {
  document.querySelectorAll('.card').forEach((card) => {
    if (card.id === 'raceZone' || card.closest('.drawer, .sheet')) return;
    card.addEventListener('click', (e) => {
      if (expandBlocked(e.target, !!expansion.card, window.innerWidth, window.innerHeight)) return;
      expandCard(card);
    });
  });
  $('cardExpandBackdrop').addEventListener('click', collapseCard);
}

async function refreshReport() {
  const btn = $('refreshBtn');
  if (btn) { btn.classList.add('spinning'); btn.disabled = true; }
  try {
    const r = await fetch(api('/api/refresh-report'), { method: 'POST' });
    if (r.ok) renderReportInsights(await r.json());
  } catch (e) { dbg('report', (e && e.name) + ': ' + (e && e.message)); }
  if (btn) { btn.classList.remove('spinning'); btn.disabled = false; }
}

function connect() {
  const scheme = location.protocol === 'https:' ? 'wss' : 'ws';
  const address = scheme + '://' + location.host + '/ws/live?token=';
  dbg('ws', 'connect ' + address + '***');
  const ws = new WebSocket(address + encodeURIComponent(state.token));
  const dot = $('dot');
  ws.onopen = () => { if (dot) { dot.classList.add('on'); dot.title = L_('live'); } };
  ws.onmessage = (m) => {
    let snapshot;
    try { snapshot = JSON.parse(m.data); } catch (e) { dbg('ws', 'WS message parse FAILED: ' + e.message); return; }
    render(snapshot);
  };
  ws.onerror = () => dbg('ws', 'error');
  ws.onclose = (ev) => {
    dbg('ws', 'close ' + ev.code + ' clean=' + ev.wasClean + ' ' + ev.reason);
    if (dot) { dot.classList.remove('on'); dot.title = L_('reconnecting'); }
    setTimeout(connect, RECONNECT_MS);
  };
}

function applyTheme(id) {
  document.documentElement.setAttribute('data-theme', id);
  try { localStorage.setItem('zb-theme', id); } catch (e) { /* the choice lasts this page only */ }
}

function renderThemeGrid() {
  const grid = $('themeGrid');
  if (!grid) return;
  clear(grid);
  const current = document.documentElement.getAttribute('data-theme') || 'dark';
  THEMES.forEach((t) => {
    const b = make('button', 'theme-opt' + (t.id === current ? ' active' : ''));
    b.dataset.themeId = t.id;
    const sw = make('span', 'theme-swatch');
    t.swatch.forEach((c) => { const s = make('span', 'stripe'); s.style.background = c; sw.appendChild(s); });
    b.appendChild(sw);
    b.appendChild(make('span', 'theme-name', L_(t.label)));
    b.addEventListener('click', () => { applyTheme(t.id); closeThemeSheet(); });
    grid.appendChild(b);
  });
}
function openThemeSheet() { renderThemeGrid(); $('themeBackdrop').classList.add('open'); $('themeSheet').classList.add('open'); }
function closeThemeSheet() { $('themeBackdrop').classList.remove('open'); $('themeSheet').classList.remove('open'); }

function setupFullscreen() {
  const fs = $('fs');
  if (!fs) return;
  if (state.embedded || !document.documentElement.requestFullscreen) { fs.remove(); return; }
  const caption = () => { fs.textContent = document.fullscreenElement ? L_('exitFullscreen') : L_('fullscreen'); };
  caption();
  fs.addEventListener('click', () => {
    const p = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
    if (p && p.catch) p.catch(() => {});
  });
  document.addEventListener('fullscreenchange', caption);
}

// Keeps the phone's screen on: the wake lock where the browser has one, else a muted looping video.
// The embedded monitor on the computer needs neither.
function keepAwake() {
  if (state.embedded) return;
  const video = make('video', 'nosleep');
  video.muted = true;
  video.loop = true;
  video.setAttribute('playsinline', '');
  video.src = '/nosleep.mp4';
  video.style.display = 'none';
  document.body.appendChild(video);
  const wake = () => {
    if (navigator.wakeLock && navigator.wakeLock.request) {
      navigator.wakeLock.request('screen').catch(() => video.play().catch(() => {}));
    } else {
      const p = video.play();
      if (p && p.catch) p.catch(() => {});
    }
  };
  wake();
  document.addEventListener('click', wake, { once: true });
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'visible') wake(); });
}

// An icon's element holds a symbol of the system fonts, and its ligature name in data-icon; the
// name replaces the symbol only once the icon face has loaded, to be drawn as the icon. Without
// the face (a build without it, a browser that refuses web fonts) the symbols stay: an icon's
// name never shows as a word.
function showIconNames(root) {
  root.querySelectorAll('.msi[data-icon]').forEach((e) => {
    const words = Array.from(e.childNodes).find((n) => n.nodeType === 3);
    if (words) words.textContent = e.dataset.icon;
  });
}
function loadIconFace() {
  if (!document.fonts || !document.fonts.load) return;
  document.fonts.load('20px "Material Symbols Outlined"').then((faces) => {
    if (!faces.some((f) => f.status === 'loaded')) return;
    state.iconFace = true;
    showIconNames(document);
  }, () => {});
}

function tick() { setText('clock', headerClockText(new Date())); }

function start() {
  state.labels = typeof L !== 'undefined' ? L : {};
  state.token = findToken(location.search, localStorage);
  state.embedded = isEmbedded(location.search, navigator.userAgent);
  const manifest = document.querySelector('link[rel="manifest"]');
  if (manifest && state.token) manifest.href = '/manifest.webmanifest?token=' + encodeURIComponent(state.token);
  dbg('start', location.origin + ' token=' + (state.token ? 'yes' : 'no') + ' embedded=' + state.embedded);
  loadIconFace();
  setupPullToRefresh();
  keepAwake();
  $('refreshBtn').addEventListener('click', refreshReport);
  $('dot').title = L_('connecting');
  setupFullscreen();
  tick();
  setInterval(tick, CLOCK_TICK_MS);
  $('themeBtn').addEventListener('click', (e) => { e.stopPropagation(); openThemeSheet(); });
  $('themeBackdrop').addEventListener('click', closeThemeSheet);
  $('bellBtn').addEventListener('click', (e) => { e.stopPropagation(); $('alertPop').classList.toggle('open'); });
  $('heroRingWrap').addEventListener('click', (e) => { e.stopPropagation(); $('heroPop').classList.toggle('open'); });
  document.addEventListener('click', () => { $('alertPop').classList.remove('open'); $('heroPop').classList.remove('open'); });
  setupCardExpansion();
  setupDrawer();
  $('expandBtn').addEventListener('click', () => $('mainRow').classList.add('expanded'));
  $('collapseBtn').addEventListener('click', () => $('mainRow').classList.remove('expanded'));
  refresh();
  connect();
}

if (typeof module !== 'undefined') {
  module.exports = { RACE_ROW_PX, THEMES, state, severityClass, formatMinutes, formatTokensCompact, clockText, headerClockText, dayKey,
    windowElapsedPercent, rankRace, projectionChart, pullStart, pullMove, expandBlocked, flipFrom, findToken, isEmbedded, restoreTheme, render, num, list, obj, text,
    DRAWER_SETTLE_MS, drawerHold, drawerFree, setupDrawer };
} else if (typeof document !== 'undefined') {
  start();
}
