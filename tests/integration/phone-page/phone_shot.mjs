// Saves a picture of the running app's phone page as a phone shows it: the system Chromium,
// headless, as a touch screen 390 x 844 px, once the page is live with its cards in the race and
// the pending request's buttons have settled in the drawer. For the user's guide
// (scripts/screenshots.sh); prints "saved <file>" or why it could not.
//
// Usage: node phone_shot.mjs '<json>' with base, token, cards (how many at least), needle (text of the
// pending request's summary), out (the PNG to write), scale (device pixels per CSS pixel) and, when
// given, now (milliseconds since 1970: the page's clock stands there, as the app's does).
import { chromium } from 'playwright-core';
import { phonePage, settledButton } from './phone_checks.mjs';

const config = JSON.parse(process.argv[2]);
const WAIT_MS = 60000;
const SIZE = [390, 844];

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});
const pageErrors = [];
const address = `${config.base}/?token=${encodeURIComponent(config.token)}`;
const fixClock = async (context) => { if (config.now) await context.clock.setFixedTime(config.now); };
const page = await phonePage({ browser, guard: fixClock, address, pageErrors }, SIZE, config.scale || 1);

let why = '';
const live = await page.waitForFunction((n) => document.querySelectorAll('#raceWrap .race-row').length >= n &&
  document.getElementById('dot').classList.contains('on'), config.cards, { timeout: WAIT_MS, polling: 100 })
  .then(() => true, () => false);
if (!live) why = 'the page did not go live with ' + config.cards + ' cards or more';
if (!why) {
  await page.evaluate(() => document.fonts.ready);
  // Each icon is drawn by the face once its text is its ligature name.
  const named = await page.waitForFunction(() => [...document.querySelectorAll('.msi[data-icon]')].every((e) =>
    [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent === e.dataset.icon)),
  null, { timeout: WAIT_MS, polling: 100 }).then(() => true, () => false);
  if (!named) why = 'the icons never took their ligature names';
}
if (!why && !(await settledButton(page, config.needle, 'allow'))) why = 'no settled request holding ' + config.needle;
if (!why && pageErrors.length) why = 'script errors: ' + pageErrors.join(' | ');
if (!why) {
  await page.waitForTimeout(1000);  // the rings' and the race's easing ends
  await page.screenshot({ path: config.out });
}
await browser.close();
console.log(why || 'saved ' + config.out);
process.exit(why ? 1 : 0);
