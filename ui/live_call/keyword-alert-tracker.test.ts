// The live call screen runs the tracker inside React state updaters, which React may run again
// from the same state (StrictMode renders twice in development): a replay must give the same
// alerts, while an entry that arrives again later raises nothing new.
import type { TranscriptEntry } from "../api/call-types";
import { KeywordAlertTracker, REMEMBERED_CHECKED } from "./keyword-alert-tracker";
import type { SignalAlert } from "./keyword-alerts";

const entry = (id: string, text: string, isFinal = true): TranscriptEntry => ({ id, text, speaker: "spk_1", isFinal, confidence: 1, timestamp: 0 });
const PRICE = entry("e1", "What is the price for ten seats?");
const COMPETITOR = entry("e2", "We also looked at a competitor");

function run(tracker: KeywordAlertTracker, start: readonly SignalAlert[], entries: TranscriptEntry[]) {
  return entries.reduce((alerts, next) => tracker.onEntry(alerts, next), start);
}

describe("KeywordAlertTracker", () => {
  it.each([
    ["one entry", [PRICE]],
    ["two entries, both raising alerts", [PRICE, COMPETITOR]],
    ["a quiet entry before one that raises", [entry("e0", "Hello there"), PRICE]],
  ])("gives the same alerts when the updaters are replayed from the same state: %s", (_case, entries) => {
    const tracker = new KeywordAlertTracker(() => 1);
    const state: readonly SignalAlert[] = [];
    const first = run(tracker, state, entries);
    const replay = run(tracker, state, entries);
    expect(first.length).toBeGreaterThan(0);
    expect(replay).toEqual(first);
  });

  it("raises nothing more for an entry that arrives final again, and nothing for one still spoken", () => {
    const tracker = new KeywordAlertTracker(() => 1);
    const once = tracker.onEntry([], PRICE);
    expect(tracker.onEntry(once, PRICE)).toBe(once);
    expect(tracker.onEntry([], entry("e9", "What is the price?", false))).toEqual([]);
  });

  it("remembers a bounded number of checked utterances over a long call, and still the recent ones", () => {
    const tracker = new KeywordAlertTracker(() => 1);
    let alerts: readonly SignalAlert[] = [];
    for (let index = 0; index < REMEMBERED_CHECKED * 3; index++) alerts = tracker.onEntry(alerts, entry(`q${index}`, `line ${index}`));
    alerts = tracker.onEntry(alerts, PRICE);
    expect(tracker.checkedCount).toBe(REMEMBERED_CHECKED);
    expect(tracker.onEntry(alerts, PRICE)).toBe(alerts);
  });
});
