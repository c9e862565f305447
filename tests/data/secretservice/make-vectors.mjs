// Writes the known-answer vectors of the Secret Service's encrypted session
// ("dh-ietf1024-sha256-aes128-cbc-pkcs7"): Diffie-Hellman in the 1024-bit MODP group of
// RFC 2409 (generator 2), the shared secret as the prime's 128 bytes big-endian (leading zero
// bytes kept), HKDF-SHA256 without salt or info to a 16-byte key, AES-128-CBC with PKCS#7
// padding. An implementation of its own on node:crypto (the group's prime included), with the
// modular powers checked once more in BigInt arithmetic, so a mistake made the same way in the
// client and in its tests cannot pass unnoticed.
//
//   node tests/data/secretservice/make-vectors.mjs > tests/data/secretservice/vectors.json
import { createCipheriv, createDiffieHellman, createHash, getDiffieHellman, hkdfSync } from 'node:crypto';
import assert from 'node:assert/strict';

const prime = getDiffieHellman('modp2').getPrime();
assert.equal(prime.length, 128);

const hex = (buf) => Buffer.from(buf).toString('hex');
const big = (buf) => BigInt('0x' + (hex(buf) || '0'));
const padded = (n) => Buffer.from(n.toString(16).padStart(256, '0'), 'hex');

function modPow(base, exponent, modulus) {
  let result = 1n;
  let b = base % modulus;
  for (let e = exponent; e > 0n; e >>= 1n) {
    if (e & 1n) result = (result * b) % modulus;
    b = (b * b) % modulus;
  }
  return result;
}

// Fixed test exponents, 128 bytes below the prime: the n-th one of `label`.
function exponent(label, n) {
  const bytes = Buffer.concat([0, 1, 2, 3].map((i) => createHash('sha256').update(`${label} ${n} ${i}`).digest()));
  bytes[0] &= 0x7f;
  return bytes;
}

function keyPair(privateKey) {
  const dh = createDiffieHellman(prime, 2);
  dh.setPrivateKey(privateKey);
  dh.generateKeys();
  const publicKey = dh.getPublicKey();
  assert.equal(big(publicKey), modPow(2n, big(privateKey), big(prime)));
  return { dh, publicKey };
}

const ours = exponent('veskar secret service client', 0);
const client = keyPair(ours);

function agreement(peerPrivateKey) {
  const peer = keyPair(peerPrivateKey);
  const shared = client.dh.computeSecret(peer.publicKey);
  assert.equal(shared.length, 128);
  assert.equal(big(shared), modPow(big(peer.publicKey), big(ours), big(prime)));
  assert.deepEqual(shared, padded(big(shared)));
  return { peer, shared };
}

// The first test exponent of the service whose agreement `fits`.
function find(fits) {
  for (let n = 0; ; n++) {
    const found = agreement(exponent('veskar secret service peer', n));
    if (fits(found)) return found;
  }
}

const plaintext = 'sent under the agreed key ✓';
const iv = createHash('sha256').update('veskar secret service iv').digest().subarray(0, 16);

function vector(name, { peer, shared }) {
  const sessionKey = Buffer.from(hkdfSync('sha256', shared, Buffer.alloc(0), Buffer.alloc(0), 16));
  const cipher = createCipheriv('aes-128-cbc', sessionKey, iv);
  const ciphertext = Buffer.concat([cipher.update(plaintext, 'utf8'), cipher.final()]);
  return {
    name,
    peerPublicKeyHex: hex(peer.publicKey),
    sharedSecretHex: hex(shared),
    sessionKeyHex: hex(sessionKey),
    ivHex: hex(iv),
    plaintext,
    ciphertextHex: hex(ciphertext),
  };
}

const vectors = {
  about:
    'Known-answer vectors of the Secret Service session dh-ietf1024-sha256-aes128-cbc-pkcs7, written by ' +
    'make-vectors.mjs (node:crypto). Public keys are big-endian without leading zero bytes, as the service ' +
    'sends them; the shared secret is padded to the prime\'s 128 bytes.',
  primeHex: hex(prime),
  privateKeyHex: hex(ours),
  publicKeyHex: hex(client.publicKey),
  agreements: [
    vector('a shared secret with a leading zero byte', find(({ shared }) => shared[0] === 0)),
    vector('a service public key shorter than the prime', find(({ peer }) => peer.publicKey.length < 128)),
    vector('a shared secret of the full length', find(({ shared }) => shared[0] !== 0)),
  ],
};

process.stdout.write(JSON.stringify(vectors, null, 2) + '\n');
