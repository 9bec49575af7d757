// Bearer tokens lapse after 30 days without use; every use starts the 30 days again.
import { describe, expect, it } from "vitest";
import { openDatabase } from "./database.js";
import { TOKEN_IDLE_LIFETIME_MS, UserStore } from "./users.js";

const DAY = 24 * 60 * 60 * 1000;

describe("token lifetime", () => {
  it.each([
    ["used the next day", [1], true],
    ["unused for 29 days", [29], true],
    ["unused for 31 days", [31], false],
    ["used every 20 days for 100 days", [20, 40, 60, 80, 100], true],
    ["used at day 20, then unused until day 51", [20, 51], false],
  ])("is %s: still valid %s", (_name, days, valid) => {
    let now = 1_800_000_000_000;
    const users = new UserStore(openDatabase(":memory:"), () => now);
    const user = users.findOrCreate("ana@example.com", "Ana");
    const token = users.issueToken(user.id);
    const start = now;
    let answer: unknown = true;
    for (const day of days) {
      now = start + day * DAY;
      answer = users.byToken(token)?.id;
    }
    expect(answer === user.id).toBe(valid);
    // An expired token stays expired when asked again later... and is gone from the table.
    if (!valid) expect(users.byToken(token)).toBeUndefined();
  });

  it("lapses exactly after the idle lifetime", () => {
    let now = 1_800_000_000_000;
    const users = new UserStore(openDatabase(":memory:"), () => now);
    const token = users.issueToken(users.findOrCreate("bo@example.com", "Bo").id);
    now += TOKEN_IDLE_LIFETIME_MS;
    expect(users.byToken(token)).toBeDefined();
    now += TOKEN_IDLE_LIFETIME_MS + 1;
    expect(users.byToken(token)).toBeUndefined();
  });
});
