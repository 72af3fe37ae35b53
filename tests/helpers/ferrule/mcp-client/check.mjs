// Drives the real ferrule binary with the official MCP TypeScript SDK client over standard input
// and output, against the test's session-query server. Exits non-zero on the first failed check.
//
//   node check.mjs <ferrule executable> <session-query socket path>
//
// The socket path must be <home>/.ambrel/sessions.sock; ferrule runs with HOME=<home>.
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import path from 'node:path';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { LATEST_PROTOCOL_VERSION } from '@modelcontextprotocol/sdk/types.js';

const [ferrule, socketPath] = process.argv.slice(2);
if (!ferrule || !socketPath || !socketPath.endsWith('/.ambrel/sessions.sock')) {
  console.error('usage: node check.mjs <ferrule> <home>/.ambrel/sessions.sock');
  process.exit(2);
}
const home = path.dirname(path.dirname(socketPath));

const ALL_TOOLS = [
  'list_sessions', 'session_activity', 'session_cost', 'group_context', 'user_scratchpad',
  'group_note', 'check_conflicts', 'lease_acquire', 'lease_release', 'lease_status',
  'session_files', 'terminal_read', 'terminal_write',
];
const NOT_RUNNING = '{"error":"the ambrel app is not running, so session context is unavailable"}';

// Starts ferrule through the SDK's stdio transport; records every message the server sends and
// everything it writes to standard error.
async function connect(extraEnv = {}) {
  const transport = new StdioClientTransport({
    command: ferrule,
    args: [],
    env: { HOME: home, ZB_TOOLS_ONLY: '1', ZB_LAUNCH_CWD: '/srv/demo-project', ...extraEnv },
    stderr: 'pipe',
  });
  const received = [];
  let consoleText = '';
  transport.stderr.on('data', (chunk) => { consoleText += chunk.toString('utf8'); });
  const start = transport.start.bind(transport);
  transport.start = async () => {
    const inner = transport.onmessage;
    transport.onmessage = (message) => { received.push(message); inner?.(message); };
    return start();
  };
  const client = new Client({ name: 'ferrule-check', version: '1.0.0' });
  await client.connect(transport);
  return { client, received, console: () => consoleText };
}

function textOf(result) {
  assert.ok(!result.isError, 'a tool result is never flagged as an error');
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, 'text');
  return result.content[0].text;
}

async function call(client, name, args = {}) {
  return textOf(await client.callTool({ name, arguments: args }));
}

async function checkHandshakeAndTools() {
  const { client, received, console } = await connect();

  // Handshake at the SDK's protocol version, which is the server's default one.
  assert.equal(LATEST_PROTOCOL_VERSION, '2025-06-18');
  const init = received.find((m) => m.id !== undefined && m.result?.protocolVersion);
  assert.ok(init, 'initialize was answered');
  assert.equal(init.result.protocolVersion, '2025-06-18');
  assert.deepEqual(client.getServerVersion(), { name: 'ambrel', version: '0.2.0' });
  assert.deepEqual(client.getServerCapabilities(), { tools: {} });
  assert.match(client.getInstructions(), /^ambrel sees two things your own tools cannot\.\n\n1\. /);

  // The thirteen tools with their schemas.
  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((t) => t.name), ALL_TOOLS);
  const byName = Object.fromEntries(tools.map((t) => [t.name, t]));
  for (const tool of tools) {
    assert.ok(tool.description.length > 40, `${tool.name} has its description`);
    assert.equal(tool.inputSchema.type, 'object');
    assert.ok(Array.isArray(tool.inputSchema.required), `${tool.name} lists its required names`);
  }
  const props = (name) => byName[name].inputSchema.properties;
  assert.deepEqual(props('list_sessions'), {});
  assert.deepEqual(byName.lease_acquire.inputSchema.required, ['resource', 'reason']);
  assert.deepEqual(byName.terminal_write.inputSchema.required, ['terminal', 'text']);
  assert.deepEqual(byName.terminal_read.inputSchema.required, []);
  assert.equal(props('lease_acquire').ttl_s.type, 'number');
  assert.equal(props('terminal_read').lines.type, 'integer');
  assert.equal(props('user_scratchpad').outline.type, 'boolean');
  assert.deepEqual(props('group_context').doc.enum, ['contract', 'decisions', 'questions', 'board']);
  assert.deepEqual(props('group_note').doc.enum, ['decisions', 'contract', 'questions', 'board']);

  // Tool calls reach the session-query server and come back as its text.
  const sessions = JSON.parse(await call(client, 'list_sessions'));
  assert.deepEqual(sessions.sessions.map((s) => s.name), ['alpha', 'beta']);
  assert.equal(sessions.sessions[0].project, 'café');

  const read = JSON.parse(await call(client, 'terminal_read', { terminal: 'dev', lines: 50, foo: 'x' }));
  assert.deepEqual(read.received, { op: 'terminal_read', terminal: 'dev', lines: 50, caller_pid: process.pid });

  const lease = JSON.parse(await call(client, 'lease_acquire', { resource: 'tests', reason: 'run', ttl_s: 90.5 }));
  assert.equal(lease.received.ttl_s, 90.5);

  assert.equal(await call(client, 'session_activity', { name: 'nobody' }),
    '{"error":"no session found named: nobody"}');
  assert.equal(await call(client, 'foo'), '{"error":"unknown tool: foo"}');

  assert.deepEqual(await client.ping(), {});
  assert.deepEqual((await client.listResources()).resources, []);
  assert.deepEqual((await client.listPrompts()).prompts, []);

  await client.close();
  assert.match(console(), /MCP initialize \(proto=2025-06-18\) — só-tools \(projeto: demo-project\)/);
}

async function checkNoApp() {
  const empty = mkdtempSync(path.join(home, 'no-app-'));
  const transport = new StdioClientTransport({
    command: ferrule, args: [], env: { HOME: empty, ZB_TOOLS_ONLY: '1' }, stderr: 'pipe',
  });
  transport.stderr.resume();
  const client = new Client({ name: 'ferrule-check', version: '1.0.0' });
  await client.connect(transport);
  assert.equal(await call(client, 'list_sessions'), NOT_RUNNING);
  assert.equal(await call(client, 'terminal_write', { terminal: 'dev', text: 'ls' }), NOT_RUNNING);
  await client.close();
}

async function checkTendrelSubset() {
  const { client } = await connect({ ZB_TENDREL_TOOLS: '1' });
  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((t) => t.name),
    ['list_sessions', 'session_activity', 'session_cost', 'session_files']);
  // Only the listing narrows: a tool left out can still be called.
  const note = JSON.parse(await call(client, 'group_note', { text: 'ok' }));
  assert.equal(note.op, 'group_note');
  await client.close();
}

const deadline = setTimeout(() => {
  console.error('ferrule check: timed out');
  process.exit(1);
}, 60000);

try {
  await checkHandshakeAndTools();
  await checkNoApp();
  await checkTendrelSubset();
  clearTimeout(deadline);
  console.log('ferrule check: all passed');
} catch (error) {
  console.error('ferrule check failed:', error);
  process.exit(1);
}
