// Which requests really come to this service and from its own pages. The service listens on
// loopback, which every web page in the user's browser can reach: a page whose domain was
// rebound to 127.0.0.1 arrives with its own name in Host, and a page that posts a form here
// arrives with its own Origin. Both are refused so no page can read or sign in an account.
import type { IncomingHttpHeaders } from "node:http";

const LOOPBACK_NAMES = ["127.0.0.1", "localhost"];

/** The Host values under which this service is reached: its loopback names with its port. */
export function ownHosts(port: number): Set<string> {
  const hosts = new Set(LOOPBACK_NAMES.map((name) => `${name}:${port}`));
  // A client may leave out the scheme's default port.
  if (port === 80) for (const name of LOOPBACK_NAMES) hosts.add(name);
  return hosts;
}

/** The origins of this service's own pages. */
export function ownOrigins(port: number): Set<string> {
  return new Set([...ownHosts(port)].map((host) => `http://${host}`));
}

export function isOwnHost(headers: IncomingHttpHeaders, hosts: ReadonlySet<string>): boolean {
  const host = headers.host?.trim().toLowerCase();
  return host !== undefined && hosts.has(host);
}

/**
 * Whether a browser form post comes from one of our own pages: the Origin must be ours; without
 * one (older browsers) a Referer, when sent, must be ours. The opaque origin "null" (sandboxed
 * frames) is refused like any foreign one.
 */
export function isOwnFormPost(headers: IncomingHttpHeaders, origins: ReadonlySet<string>): boolean {
  const origin = headers.origin;
  if (origin !== undefined) return origins.has(origin.toLowerCase());
  const referer = headers.referer;
  if (referer === undefined) return true;
  try {
    return origins.has(new URL(referer).origin);
  } catch {
    return false;
  }
}
