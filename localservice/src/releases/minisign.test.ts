// The key and signature texts must be what minisign (and the app's updater) read.
import { describe, expect, it } from "vitest";
import { exportSigningKey, generateSigningKey, importSigningKey, keyIdText, publicKeySetting, publicKeyText, signFile, verifyFile } from "./minisign.js";

describe("minisign format", () => {
  const key = generateSigningKey();

  it("writes the public key as the 152-character setting of a 114-byte two-line file", () => {
    const setting = publicKeySetting(key);
    expect(setting).toHaveLength(152);
    const file = Buffer.from(setting, "base64");
    expect(file).toHaveLength(114);
    const [comment, body, end] = file.toString().split("\n");
    expect(comment).toBe(`untrusted comment: minisign public key: ${keyIdText(key.keyId)}`);
    expect(comment).toHaveLength(56);
    expect(body).toHaveLength(56);
    expect(end).toBe("");
    const bytes = Buffer.from(body, "base64");
    expect(bytes.subarray(0, 2).toString()).toBe("Ed");
    expect(bytes.subarray(2, 10).equals(key.keyId)).toBe(true);
  });

  it("prints the key id as minisign does: the little-endian number in upper-case hex", () => {
    expect(keyIdText(Buffer.from("0102030405060708", "hex"))).toBe("0807060504030201");
  });

  it("signs prehashed (ED) with a trusted comment that is itself signed", () => {
    const file = Buffer.from("payload");
    const signature = signFile(key, file, "timestamp:1\tfile:payload.tar.gz");
    const lines = signature.split("\n");
    expect(lines[0]).toMatch(/^untrusted comment: /);
    expect(Buffer.from(lines[1], "base64").subarray(0, 2).toString()).toBe("ED");
    expect(lines[2]).toBe("trusted comment: timestamp:1\tfile:payload.tar.gz");
    expect(verifyFile(publicKeyText(key), signature, file)).toBe(true);
    const forgedComment = signature.replace("timestamp:1", "timestamp:2");
    expect(verifyFile(publicKeyText(key), forgedComment, file)).toBe(false);
    expect(verifyFile(publicKeyText(generateSigningKey()), signature, file)).toBe(false);
  });

  it("survives being stored and read back", () => {
    const again = importSigningKey(exportSigningKey(key));
    expect(publicKeyText(again)).toBe(publicKeyText(key));
  });
});
