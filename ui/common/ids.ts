// Ids of records the UI creates: a prefix, the creation time in epoch ms and, for
// records made in one batch, "-" and the index, e.g. "goal-1718000000000" or "ai-1718000000000-2".

export type IdPrefix = "goal" | "default" | "action" | "ai" | "insight" | "alert";

export function makeId(prefix: IdPrefix, now: number = Date.now()): string {
  return `${prefix}-${now}`;
}

export function makeBatchIds(prefix: IdPrefix, count: number, now: number = Date.now()): string[] {
  return Array.from({ length: count }, (_, index) => `${prefix}-${now}-${index}`);
}
