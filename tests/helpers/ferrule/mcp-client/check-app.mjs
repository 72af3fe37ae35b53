// Drives the real ferrule binary with the official MCP TypeScript SDK client against the app's
// own session-query server, which the calling test runs over its fixtures: a priced transcript
// titled "Priced Work", a live fake agent named "Live Agent", and this script's own session.
// Exits non-zero on the first failed check.
//
//   node check-app.mjs <ferrule executable> <session-query socket path>
//
// The socket path must be <home>/.ambrel/sessions.sock. This script writes a session file for its
// own pid, so that ferrule's caller (its parent, this process) is a live session. Once the tools
// answered it prints "stop the server" and waits for a line on standard input, then checks that
// a call with the server gone gives the "not running" text.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const [ferrule, socketPath] = process.argv.slice(2);
if (!ferrule || !socketPath || !socketPath.endsWith('/.ambrel/sessions.sock')) {
  console.error('usage: node check-app.mjs <ferrule> <home>/.ambrel/sessions.sock');
  process.exit(2);
}
const home = path.dirname(path.dirname(socketPath));
const NOT_RUNNING = '{"error":"the ambrel app is not running, so session context is unavailable"}';
const OWN_NAME = 'SDK Script';
// The fixture's two turns, each of 1,000 input and 200 output tokens of a model priced at $3 and
// $15 per million, summed as the app sums them.
const TURN_USD = (1000 * 3 + 200 * 15) / 1e6;

function writeOwnSession() {
  const folder = path.join(home, '.claude', 'sessions');
  mkdirSync(folder, { recursive: true });
  const startedAt = Math.round(Date.now() - process.uptime() * 1000);
  writeFileSync(path.join(folder, `${process.pid}.json`), JSON.stringify({
    pid: process.pid, sessionId: 'sdk-script-session', cwd: home, startedAt, name: OWN_NAME, kind: 'interactive',
  }));
}

async function connect() {
  const transport = new StdioClientTransport({
    command: ferrule, args: [], env: { HOME: home, ZB_TOOLS_ONLY: '1' }, stderr: 'pipe',
  });
  transport.stderr.resume();
  const client = new Client({ name: 'ferrule-check-app', version: '1.0.0' });
  await client.connect(transport);
  return client;
}

async function call(client, name, args = {}) {
  const result = await client.callTool({ name, arguments: args });
  assert.ok(!result.isError, 'a tool result is never flagged as an error');
  assert.equal(result.content.length, 1);
  return result.content[0].text;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Until a pass of the server has seen this script's session.
async function waitForOwnSession(client) {
  for (let i = 0; i < 600; ++i) {
    const listed = JSON.parse(await call(client, 'list_sessions')).sessions;
    if (listed.some((s) => s.name === OWN_NAME)) return listed;
    await sleep(100);
  }
  throw new Error('no pass of the server listed this script\'s session');
}

async function checkTools() {
  const client = await connect();
  const listed = await waitForOwnSession(client);
  const names = listed.map((s) => s.name);
  for (const name of ['Priced Work', 'Live Agent', OWN_NAME]) assert.ok(names.includes(name), `${name} in ${names}`);
  const live = listed.find((s) => s.name === 'Live Agent');
  assert.equal(live.running, true);
  const priced = listed.find((s) => s.name === 'Priced Work');
  assert.equal(priced.running, false);
  assert.equal(priced.turns, 2);

  const cost = JSON.parse(await call(client, 'session_cost', { name: 'Priced Work' }));
  assert.equal(cost.usd, TURN_USD + TURN_USD);
  assert.equal(cost.turns, 2);
  assert.equal(cost.tokens, 2400);

  const activity = JSON.parse(await call(client, 'session_activity', { name: 'Priced Work' }));
  assert.equal(activity.last_message, 'the second priced answer');
  assert.equal(activity.running, false);

  const conflicts = JSON.parse(await call(client, 'check_conflicts'));
  assert.equal(conflicts.checked_session, OWN_NAME);
  assert.deepEqual(conflicts.conflicts, []);

  const group = JSON.parse(await call(client, 'group_context'));
  assert.equal(group.in_group, false);
  assert.match(group.note, /^This session is not in a work group\./);
  const notebooks = JSON.parse(await call(client, 'user_scratchpad'));
  assert.deepEqual(notebooks.notes, []);
  assert.match(notebooks.note, /^No notebooks visible to you\./);
  // The seconds left are counted when the answer is made: the whole default of 300, short of it
  // by no more than the whole seconds the call took.
  const askedAt = Date.now();
  const lease = JSON.parse(await call(client, 'lease_acquire', { resource: '/tmp/sdk/../sdk.lock', reason: 'sdk check' }));
  const took = Math.ceil((Date.now() - askedAt) / 1000);
  assert.equal(lease.granted, true);
  assert.equal(lease.resource, '/tmp/sdk.lock');
  assert.ok(lease.expires_in_s <= 300 && lease.expires_in_s >= 300 - took,
            `expires_in_s ${lease.expires_in_s} after a call of ${took} s`);
  const leases = JSON.parse(await call(client, 'lease_status')).leases;
  assert.deepEqual(leases.map((l) => [l.resource, l.holder, l.reason]), [['/tmp/sdk.lock', OWN_NAME, 'sdk check']]);
  assert.equal(await call(client, 'session_cost', { name: 'nobody' }), '{"error":"sem consumo medido para: nobody"}');
  await client.close();
}

async function checkServerGone() {
  console.log('stop the server');
  const lines = readline.createInterface({ input: process.stdin });
  await new Promise((resolve) => lines.once('line', resolve));
  lines.close();
  const client = await connect();
  assert.equal(await call(client, 'list_sessions'), NOT_RUNNING);
  await client.close();
}

const deadline = setTimeout(() => {
  console.error('ferrule check-app: timed out');
  process.exit(1);
}, 110000);

try {
  writeOwnSession();
  await checkTools();
  await checkServerGone();
  clearTimeout(deadline);
  console.log('ferrule check-app: all passed');
} catch (error) {
  console.error('ferrule check-app failed:', error);
  process.exit(1);
}
