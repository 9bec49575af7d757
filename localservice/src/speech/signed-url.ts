// Streaming URLs carry their own permission: an HMAC over the path, every query parameter
// and an expiry time, so the WebSocket endpoint can admit a connection without a token and
// refuse any URL that was not issued here, was changed, or is too old.

import { createHmac, timingSafeEqual } from "node:crypto";

const SIGNATURE_PARAM = "signature";
const EXPIRES_PARAM = "expires";

export interface StreamUrlRequest {
  origin: string; // ws:// or wss:// origin the client connects to
  path: string;
  params: Record<string, string>;
  secret: string;
  expiresAtSeconds: number; // Unix time after which the URL is refused
}

export function signStreamUrl(request: StreamUrlRequest): string {
  const params = { ...request.params, [EXPIRES_PARAM]: String(Math.floor(request.expiresAtSeconds)) };
  const url = new URL(request.path, request.origin);
  for (const [key, value] of Object.entries(params)) url.searchParams.set(key, value);
  url.searchParams.set(SIGNATURE_PARAM, signature(request.secret, request.path, params));
  return url.toString();
}

export type StreamUrlCheck = { ok: true; params: Record<string, string> } | { ok: false; reason: string };

/** Checks the path-and-query of an incoming request; `params` excludes the signature. */
export function verifyStreamUrl(requestTarget: string, secret: string, nowSeconds: number): StreamUrlCheck {
  const url = new URL(requestTarget, "ws://placeholder");
  const params = new Map<string, string>();
  let given: string | undefined;
  for (const [key, value] of url.searchParams) {
    // A repeated key would let a client smuggle a second value past a reader that takes the first.
    if (params.has(key) || (key === SIGNATURE_PARAM && given !== undefined)) {
      return { ok: false, reason: `The streaming URL repeats the parameter "${key}"` };
    }
    if (key === SIGNATURE_PARAM) given = value;
    else params.set(key, value);
  }
  if (given === undefined) return { ok: false, reason: "The streaming URL is not signed" };

  const expected = Buffer.from(signature(secret, url.pathname, Object.fromEntries(params)));
  const actual = Buffer.from(given);
  if (actual.length !== expected.length || !timingSafeEqual(actual, expected)) {
    return { ok: false, reason: "The streaming URL's signature does not match" };
  }
  const expires = Number(params.get(EXPIRES_PARAM));
  if (!Number.isFinite(expires) || nowSeconds > expires) {
    return { ok: false, reason: "The streaming URL has expired; request a new transcription session" };
  }
  params.delete(EXPIRES_PARAM);
  return { ok: true, params: Object.fromEntries(params) };
}

function signature(secret: string, path: string, params: Record<string, string>): string {
  // Sorted and percent-encoded so the text signed does not depend on parameter order
  // or on how a client re-encodes the query.
  const canonicalQuery = Object.entries(params)
    .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
    .map(([key, value]) => `${encodeURIComponent(key)}=${encodeURIComponent(value)}`)
    .join("&");
  return createHmac("sha256", secret).update(`GET\n${path}\n${canonicalQuery}`).digest("base64url");
}
