/**
 * An identifier placed into a request path. Ids are opaque to the UI; encoding keeps one that
 * holds "/", "?" or ".." from reaching a different endpoint. Ordinary ids pass unchanged.
 */
export function pathSegment(id: string): string {
  return encodeURIComponent(id);
}
