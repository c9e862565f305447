// Writes the known-answer vectors of the gateway envelope (tests/data/gateway/vectors.json).
// It is an implementation of its own, on node:crypto only, so that a mistake made the same
// way in the client and in the development panel shows up as a mismatch with these vectors.
//
//   node tools/dev-panel/vectors/make-gateway-vectors.mjs > tests/data/gateway/vectors.json
import { createHash, createHmac, createCipheriv, hkdfSync } from 'node:crypto';

const OUTER_USER_AGENT =
  'Mozilla/5.0 (iPhone; CPU iPhone OS 18_7 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
  'Mobile/15E148 MicroMessenger/8.0.66(0x18004228) NetType/WIFI Language/zh_CN';
const INNER_USER_AGENT = 'veskar/ver-1.0.0';

const b64url = (buf) => Buffer.from(buf).toString('base64url');
const fromB64url = (text) => Buffer.from(text, 'base64url');
const hex = (buf) => Buffer.from(buf).toString('hex');

// A test key only: fixed bytes, so the vectors never depend on any build setting.
const masterKeyBytes = createHash('sha256').update('veskar gateway test master key').digest();
const masterKey = b64url(masterKeyBytes);

const derive = (info) =>
  Buffer.from(hkdfSync('sha256', masterKeyBytes, Buffer.alloc(32), Buffer.from(info, 'utf8'), 32));
const encKey = derive('secure-gateway-enc');
const macKey = derive('secure-gateway-mac');

// ---- canonical forms ----------------------------------------------------------------------
function canonicalPath(path) {
  let p = path === '' ? '/' : path.replace(/\/+/g, '/');
  if (!p.startsWith('/')) p = '/' + p;
  return p;
}

function canonicalQuery(query) {
  const q = query.startsWith('?') ? query.slice(1) : query;
  return q
    .split('&')
    .filter((piece) => piece !== '')
    .map((piece) => (piece.includes('=') ? piece : piece + '='))
    .join('&');
}

// Keys sorted by UTF-16 code units (JavaScript's default sort), arrays kept in order.
function sortedJson(value) {
  if (Array.isArray(value)) return '[' + value.map(sortedJson).join(',') + ']';
  if (value !== null && typeof value === 'object') {
    const keys = Object.keys(value).sort();
    return '{' + keys.map((k) => JSON.stringify(k) + ':' + sortedJson(value[k])).join(',') + '}';
  }
  return JSON.stringify(value);
}

function formComponent(text) {
  let out = '';
  for (const byte of Buffer.from(String(text), 'utf8')) {
    const c = String.fromCharCode(byte);
    if (/[A-Za-z0-9\-._~]/.test(c)) out += c;
    else if (c === ' ') out += '+';
    else out += '%' + byte.toString(16).toUpperCase().padStart(2, '0');
  }
  return out;
}

// data: {kind: "none"} | {kind: "text", value} | {kind: "map", value} (JSON object)
//     | {kind: "entries", value: [[key, value|null], ...]} (an ordered map, for forms)
//     | {kind: "list", value} | {kind: "number", value}
function jsonBody(data) {
  switch (data.kind) {
    case 'none': return '';
    case 'text': return data.value;
    case 'map': return sortedJson(data.value);
    case 'entries': return sortedJson(Object.fromEntries(data.value));
    default: throw new Error('Unsupported body type for JSON encoding');
  }
}

function formBody(data) {
  switch (data.kind) {
    case 'none': return '';
    case 'text': return data.value;
    case 'entries':
      return data.value.map(([k, v]) => formComponent(k) + '=' + (v === null ? '' : formComponent(v))).join('&');
    case 'map':
      return Object.entries(data.value)
        .map(([k, v]) => formComponent(k) + '=' + (v === null ? '' : formComponent(v))).join('&');
    default: throw new Error('Unsupported body type for text encoding');
  }
}

const headerValue = (headers, name) => {
  const hit = headers.find(([n]) => n.toLowerCase() === name);
  return hit ? hit[1] : undefined;
};

// Returns {body, contentType?} or throws the format error text.
function bodyAndType(method, headers, data) {
  const raw = headerValue(headers, 'content-type');
  const contentType = raw === undefined ? undefined : raw.split(';')[0].trim();
  if (method === 'GET' || method === 'HEAD') return { body: '', contentType };
  if (contentType !== undefined) {
    const lower = contentType.toLowerCase();
    if (lower.includes('json')) return { body: jsonBody(data), contentType };
    if (lower.includes('application/x-www-form-urlencoded') || lower.startsWith('text/'))
      return { body: formBody(data), contentType };
    throw new Error('Unsupported content type for encryption');
  }
  return { body: jsonBody(data), contentType: 'application/json' };
}

function innerDocument(req) {
  const url = new URL(req.url);
  const method = req.method.toUpperCase();
  const inner = {};
  inner.method = method;
  inner.path = canonicalPath(url.pathname);
  inner.query = canonicalQuery(url.search);
  const secretHeaders = {};
  for (const [name, value] of req.headers) {
    const lower = name.toLowerCase();
    if (lower === 'authorization' || lower === 'x-api-key') secretHeaders[lower] = value ?? '';
  }
  inner.headers = secretHeaders;
  const { body, contentType } = bodyAndType(method, req.headers, req.data);
  inner.body = body;
  if (contentType !== undefined) inner.contentType = contentType;
  inner.userAgent = INNER_USER_AGENT;
  // Member order is insertion order; no member name is integer-like, so JSON.stringify keeps it.
  return JSON.stringify(inner);
}

function timestampBytes(t) {
  const b = Buffer.alloc(8);
  b.writeBigInt64BE(BigInt(t));
  return b;
}

function outerHeaders(req, nonce, timestamp, signature) {
  const out = [];
  for (const [name, value] of req.headers) {
    const lower = name.toLowerCase();
    if (['authorization', 'x-api-key', 'content-type', 'user-agent'].includes(lower)) continue;
    out.push([name, value]);
  }
  out.push(['Content-Type', 'application/json']);
  if (headerValue(req.headers, 'accept') === undefined) out.push(['Accept', 'application/json, text/plain, */*']);
  if (headerValue(req.headers, 'accept-language') === undefined) out.push(['Accept-Language', 'zh-CN,zh;q=0.9']);
  if (req.origin != null) out.push(['Origin', req.origin]);
  if (req.referer != null) out.push(['Referer', req.referer]);
  out.push(['User-Agent', OUTER_USER_AGENT]);
  out.push(['X-Cipher-Mode', 'AES-GCM']);
  out.push(['X-Nonce', b64url(nonce)]);
  out.push(['X-Timestamp', String(timestamp)]);
  out.push(['X-Signature', b64url(signature)]);
  out.push(['X-Gateway-Flag', 'flagA']);
  return out;
}

function seal(req) {
  const inner = innerDocument(req);
  const plain = Buffer.from(inner, 'utf8');
  const random = Buffer.from(req.random, 'hex');
  const nonce = random.subarray(0, 12);
  const aad = Buffer.concat([timestampBytes(req.timestampMs), random]);
  const cipher = createCipheriv('aes-256-gcm', encKey, nonce, { authTagLength: 16 });
  cipher.setAAD(aad);
  const ciphertext = Buffer.concat([cipher.update(plain), cipher.final()]);
  const tag = cipher.getAuthTag();
  const signature = createHmac('sha256', macKey).update(Buffer.concat([aad, plain])).digest();
  const body = JSON.stringify({ ciphertext: b64url(ciphertext), tag: b64url(tag) });
  return {
    name: req.name,
    request: {
      method: req.method, url: req.url, headers: req.headers, data: req.data,
      ...(req.origin != null ? { origin: req.origin } : {}),
      ...(req.referer != null ? { referer: req.referer } : {}),
    },
    timestampMs: req.timestampMs,
    random: req.random,
    inner,
    aad: hex(aad),
    ciphertext: b64url(ciphertext),
    tag: b64url(tag),
    signature: b64url(signature),
    body,
    headers: outerHeaders(req, random, req.timestampMs, signature),
  };
}

function sealReply(rep) {
  const nonceBytes = fromB64url(rep.nonceHeader).subarray(0, 12);
  const plain = Buffer.from(rep.plainHex ?? Buffer.from(rep.plain, 'utf8').toString('hex'), 'hex');
  const cipher = createCipheriv('aes-256-gcm', encKey, nonceBytes, { authTagLength: 16 });
  const ciphertext = Buffer.concat([cipher.update(plain), cipher.final()]);
  const tag = cipher.getAuthTag();
  const body = { ciphertext: b64url(ciphertext), tag: b64url(tag) };
  if (rep.contentType !== undefined) body.contentType = rep.contentType;
  return {
    name: rep.name,
    nonceHeader: rep.nonceHeader,
    nonce: hex(nonceBytes),
    plainHex: hex(plain),
    ...(rep.contentType !== undefined ? { contentType: rep.contentType } : {}),
    ciphertext: body.ciphertext,
    tag: body.tag,
    body: JSON.stringify(body),
  };
}

// ---- fixed inputs -------------------------------------------------------------------------
const JSON_TYPE = ['Content-Type', 'application/json'];
const ACCEPT_JSON = ['Accept', 'application/json'];
const TOKEN = ['Authorization', 'tok-3f9a1c'];

const requests = [
  {
    name: 'get with token and the client default headers',
    method: 'GET', url: 'https://gw.example.test/api/v1/user/info',
    headers: [JSON_TYPE, ACCEPT_JSON, ['User-Agent', 'ignored'], TOKEN], data: { kind: 'none' },
    timestampMs: 1765700000123, random: '000102030405060708090a0b0c0d0e0f',
  },
  {
    name: 'get with messy path and query',
    method: 'get', url: 'https://gw.example.test//api///v1/user//info?b=2&a=1&&c&d=%E4%B8%AD+x',
    headers: [JSON_TYPE, ACCEPT_JSON, TOKEN], data: { kind: 'none' },
    timestampMs: 1765700000456, random: 'ffeeddccbbaa99887766554433221100',
  },
  {
    name: 'post json with nested keys sorted and api key',
    method: 'POST', url: 'https://gw.example.test/api/v1/user/coupon/check',
    headers: [JSON_TYPE, ['Accept-Language', 'en-GB'], ['X-Api-Key', 'key-77'], TOKEN],
    data: { kind: 'map', value: { b: 1, a: { d: 2, c: [{ f: 1, e: 2 }] }, '9': 'nine', '10': 'ten', 'é': 'ü中' } },
    timestampMs: 1765700001000, random: '8f1e2d3c4b5a69788796a5b4c3d2e1f0',
  },
  {
    name: 'post form in entry order',
    method: 'POST', url: 'https://gw.example.test/api/v1/user/ticket/save',
    headers: [['Content-Type', 'application/x-www-form-urlencoded; charset=utf-8'], ACCEPT_JSON, TOKEN],
    data: { kind: 'entries', value: [['subject', 'a b'], ['level', '2'], ['message', 'x&y=z/中~*'], ['empty', null]] },
    timestampMs: 1765700002000, random: '11111111222222223333333344444444',
    origin: 'https://panel.example.test', referer: 'https://panel.example.test/ticket',
  },
  {
    name: 'post without content type is json',
    method: 'POST', url: 'https://gw.example.test/api/v1/user/transfer',
    headers: [TOKEN], data: { kind: 'map', value: { transfer_amount: 100 } },
    timestampMs: 1765700003000, random: 'a0a1a2a3a4a5a6a7a8a9aaabacadaeaf',
  },
  {
    name: 'post json whose data is text',
    method: 'POST', url: 'https://gw.example.test/api/v1/passport/auth/login',
    headers: [JSON_TYPE, ACCEPT_JSON], data: { kind: 'text', value: '{"z":1,"a":2}' },
    timestampMs: 1765700004000, random: '0f0e0d0c0b0a09080706050403020100',
  },
  {
    name: 'empty path and negative timestamp',
    method: 'GET', url: 'https://gw.example.test', headers: [], data: { kind: 'none' },
    timestampMs: -1234, random: '5555555555555555aaaaaaaaaaaaaaaa',
  },
  {
    name: 'get of a subscription address with token query',
    method: 'GET', url: 'http://127.0.0.1:40000/api/v1/client/subscribe?token=abc%2Bdef&flag=clash',
    headers: [JSON_TYPE, ACCEPT_JSON, TOKEN], data: { kind: 'none' },
    timestampMs: 1765700005000, random: '0123456789abcdeffedcba9876543210',
  },
];

const replies = [
  { name: 'json reply', nonceHeader: 'AAECAwQFBgcICQoL',
    plain: '{"status":"success","data":{"email":"demo@veskar.test","balance":0}}', contentType: 'application/json' },
  { name: 'text reply with parameters and a long padded nonce',
    nonceHeader: b64url(Buffer.from('ffeeddccbbaa998877665544', 'hex')) + 'EREiIg==',
    plain: 'proxies: []\n中文\n', contentType: 'Text/Plain; charset=utf-8' },
  { name: 'bytes reply without content type', nonceHeader: 'q83vEjRWeJCrze8S',
    plainHex: '00ff10ef8081c0c1' },
  { name: 'empty json object', nonceHeader: 'ERERERERERERERER', plain: '{}', contentType: 'application/json' },
];

// ---- canonicalisation table ---------------------------------------------------------------
const paths = ['', '/', '//api///v1/user//info', 'api/v1/x', '/a%2Fb//c/', '///'].map((input) => ({ input, output: canonicalPath(input) }));
const queries = ['', '?', '?b=2&a=1&&c', 'x=%20y&&&z', '?a=1=2&b', '?%E4%B8%AD=%2B&k'].map((input) => ({ input, output: canonicalQuery(input) }));
const jsonCases = [
  { b: 1, a: { d: 2, c: [{ f: 1, e: 2 }] } },
  { '10': 1, '9': 2, 'B': 3, 'a': 4, '_': 5 },
  { '\uFF61': 'half-width', '\u{1F600}': 'emoji', 'z': 'ascii' },
  { s: 'quote " back \\ slash / tab \t nl \n ctl \u0001 中', n: null, t: true, f: false, i: -42, e: [] , o: {} },
  {},
].map((value) => ({ input: JSON.stringify(value), output: sortedJson(value) }));
const formCases = [
  [['subject', 'a b'], ['level', '2']],
  [['z', '1'], ['a', '2'], ['m', '3']],
  [['k e+y', 'v&l=u/e?'], ['uni', '中é'], ['safe', 'AZaz09-._~'], ['mark', "!'()*"], ['none', null]],
].map((entries) => ({ entries, output: formBody({ kind: 'entries', value: entries }) }));

const bodyCases = [
  { method: 'GET', contentType: 'application/json', data: { kind: 'map', value: { a: 1 } } },
  { method: 'HEAD', data: { kind: 'none' } },
  { method: 'POST', data: { kind: 'none' } },
  { method: 'POST', contentType: 'text/plain', data: { kind: 'text', value: 'a b&c' } },
  { method: 'POST', contentType: 'text/plain', data: { kind: 'entries', value: [['a', 'b c']] } },
  { method: 'PUT', contentType: 'application/vnd.api+json; x=1', data: { kind: 'map', value: { b: 1, a: 2 } } },
  { method: 'POST', contentType: 'application/xml', data: { kind: 'text', value: '<a/>' } },
  { method: 'POST', contentType: 'application/json', data: { kind: 'list', value: [1, 2] } },
  { method: 'POST', data: { kind: 'number', value: 5 } },
  { method: 'POST', contentType: 'application/x-www-form-urlencoded', data: { kind: 'list', value: ['a'] } },
  { method: 'POST', contentType: 'application/x-www-form-urlencoded', data: { kind: 'number', value: 7 } },
].map((c) => {
  const headers = c.contentType === undefined ? [] : [['Content-Type', c.contentType]];
  try {
    const { body, contentType } = bodyAndType(c.method, headers, c.data);
    return { ...c, body, ...(contentType !== undefined ? { reportedContentType: contentType } : {}) };
  } catch (e) {
    return { ...c, error: 'FormatException: ' + e.message };
  }
});

const out = {
  about: 'Known-answer vectors of the gateway envelope, written by make-gateway-vectors.mjs (node:crypto). Binary values: hex when named *Hex/aad/random/nonce, else unpadded Base64url.',
  masterKey,
  keys: { encHex: hex(encKey), macHex: hex(macKey) },
  outerUserAgent: OUTER_USER_AGENT,
  innerUserAgent: INNER_USER_AGENT,
  requests: requests.map(seal),
  replies: replies.map(sealReply),
  canonical: { paths, queries, json: jsonCases, forms: formCases, bodies: bodyCases },
};
process.stdout.write(JSON.stringify(out, null, 2) + '\n');
