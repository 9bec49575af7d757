// Raises keyword alerts from transcript entries as they arrive: each utterance is looked at
// once, when it first arrives final, however often the transcript is drawn or re-finalised.
// The screen calls it inside a React state updater, which React may run twice with the same
// state (StrictMode does, on purpose): a repeat call with the same list gets the same answer,
// so the second run does not see the entry as "already checked" and drop its alerts.
import type { TranscriptEntry } from "../api/call-types";
import { alertIdMaker, alertsForText, keepNewest, type SignalAlert } from "./keyword-alerts";

const REMEMBERED_ANSWERS = 50;
/** Utterances remembered as checked: a late correction comes for a recent line, never for one this far back. */
export const REMEMBERED_CHECKED = 500;

export class KeywordAlertTracker {
  private readonly checked = new Set<string>();
  private readonly nextId: () => string;
  /** Each recent entry's answer, for a replay of the same updaters (bounded: replays come at once). */
  private readonly answers = new Map<string, { given: readonly SignalAlert[]; answer: readonly SignalAlert[] }>();

  constructor(now: () => number = Date.now) {
    this.nextId = alertIdMaker(now);
  }

  /** How many utterances it remembers as checked (bounded, however long the call). */
  get checkedCount(): number {
    return this.checked.size;
  }

  /** The alert list after this entry arrived. */
  onEntry(alerts: readonly SignalAlert[], entry: TranscriptEntry): readonly SignalAlert[] {
    if (!entry.isFinal) return alerts;
    const earlier = this.answers.get(entry.id);
    if (earlier?.given === alerts) return earlier.answer;
    if (this.checked.has(entry.id)) return alerts;
    this.checked.add(entry.id);
    if (this.checked.size > REMEMBERED_CHECKED) this.checked.delete(this.checked.values().next().value!);
    const raised = alertsForText(entry.text).map((alert) => ({ ...alert, id: this.nextId() }));
    const answer = raised.length > 0 ? keepNewest(alerts, raised) : alerts;
    this.answers.set(entry.id, { given: alerts, answer });
    if (this.answers.size > REMEMBERED_ANSWERS) this.answers.delete(this.answers.keys().next().value!);
    return answer;
  }
}
