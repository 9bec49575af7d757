// Minisign-format Ed25519 keys and signatures (the format the app's updater verifies):
// a public key is "Ed" + key id + key; a signature is "ED" + key id + Ed25519(BLAKE2b-512(file))
// plus a global signature over that signature and the trusted comment.
import { createHash, createPrivateKey, createPublicKey, generateKeyPairSync, randomBytes, sign, verify, type KeyObject } from "node:crypto";

export interface SigningKey {
  keyId: Buffer; // 8 bytes
  privateKey: KeyObject;
  publicKey: KeyObject;
}

export function generateSigningKey(): SigningKey {
  const { privateKey, publicKey } = generateKeyPairSync("ed25519");
  return { keyId: randomBytes(8), privateKey, publicKey };
}

export function exportSigningKey(key: SigningKey): string {
  return JSON.stringify({
    keyId: key.keyId.toString("hex"),
    privateKey: key.privateKey.export({ format: "pem", type: "pkcs8" }).toString(),
  });
}

export function importSigningKey(text: string): SigningKey {
  const stored = JSON.parse(text) as { keyId: string; privateKey: string };
  const privateKey = createPrivateKey(stored.privateKey);
  return { keyId: Buffer.from(stored.keyId, "hex"), privateKey, publicKey: createPublicKey(privateKey) };
}

/** Minisign prints the key id as the little-endian 64-bit number in upper-case hex. */
export function keyIdText(keyId: Buffer): string {
  return Buffer.from(keyId).reverse().toString("hex").toUpperCase();
}

function rawPublicKey(publicKey: KeyObject): Buffer {
  const jwk = publicKey.export({ format: "jwk" });
  return Buffer.from(jwk.x as string, "base64url");
}

/** The two-line public key file text. */
export function publicKeyText(key: SigningKey): string {
  const body = Buffer.concat([Buffer.from("Ed"), key.keyId, rawPublicKey(key.publicKey)]);
  return `untrusted comment: minisign public key: ${keyIdText(key.keyId)}\n${body.toString("base64")}\n`;
}

/** The single-line form the app's build setting takes: the public key file, Base64-encoded. */
export function publicKeySetting(key: SigningKey): string {
  return Buffer.from(publicKeyText(key)).toString("base64");
}

export function signFile(key: SigningKey, file: Buffer, trustedComment: string): string {
  if (/[\r\n]/.test(trustedComment)) throw new Error("A trusted comment must be one line.");
  const digest = createHash("blake2b512").update(file).digest();
  const signature = sign(null, digest, key.privateKey);
  const globalSignature = sign(null, Buffer.concat([signature, Buffer.from(trustedComment)]), key.privateKey);
  const line = Buffer.concat([Buffer.from("ED"), key.keyId, signature]).toString("base64");
  return `untrusted comment: signature from zub development key\n${line}\ntrusted comment: ${trustedComment}\n${globalSignature.toString("base64")}\n`;
}

/** Checks a signature file against a public key file; used by tests and by `publish-release`. */
export function verifyFile(publicKeyFile: string, signatureFile: string, file: Buffer): boolean {
  const keyBytes = Buffer.from(publicKeyFile.split("\n")[1] ?? "", "base64");
  const lines = signatureFile.split("\n");
  const sigBytes = Buffer.from(lines[1] ?? "", "base64");
  if (keyBytes.length !== 42 || sigBytes.length !== 74) return false;
  if (keyBytes.subarray(0, 2).toString() !== "Ed" || !keyBytes.subarray(2, 10).equals(sigBytes.subarray(2, 10))) return false;
  const publicKey = createPublicKey({ key: { kty: "OKP", crv: "Ed25519", x: keyBytes.subarray(10).toString("base64url") }, format: "jwk" });
  const algorithm = sigBytes.subarray(0, 2).toString();
  const signed = algorithm === "ED" ? createHash("blake2b512").update(file).digest() : algorithm === "Ed" ? file : null;
  if (!signed) return false;
  const signature = sigBytes.subarray(10);
  if (!verify(null, signed, publicKey, signature)) return false;
  const trusted = (lines[2] ?? "").replace(/^trusted comment: /, "");
  return verify(null, Buffer.concat([signature, Buffer.from(trusted)]), publicKey, Buffer.from(lines[3] ?? "", "base64"));
}
