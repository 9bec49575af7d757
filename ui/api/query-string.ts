export type QueryValue = string | number | undefined | null;

/**
 * Builds "?a=1&b=x" from the parameters in the order given, leaving out those that are
 * absent, empty or zero; gives "" when none is left, so the path carries no "?".
 */
export function queryString(params: ReadonlyArray<readonly [string, QueryValue]>): string {
  const parts: string[] = [];
  for (const [name, value] of params) {
    if (value === undefined || value === null || value === "" || value === 0) continue;
    if (typeof value === "number" && !Number.isFinite(value)) continue;
    parts.push(`${encodeURIComponent(name)}=${encodeURIComponent(String(value))}`);
  }
  return parts.length > 0 ? `?${parts.join("&")}` : "";
}
