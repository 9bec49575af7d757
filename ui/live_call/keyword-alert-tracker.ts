// Raises keyword alerts from transcript entries as they arrive: each utterance is looked at
// once, when it first arrives final, however often the transcript is drawn or re-finalised.
import type { TranscriptEntry } from "../api/call-types";
import { alertIdMaker, alertsForText, keepNewest, type SignalAlert } from "./keyword-alerts";

export class KeywordAlertTracker {
  private readonly checked = new Set<string>();
  private readonly nextId: () => string;

  constructor(now: () => number = Date.now) {
    this.nextId = alertIdMaker(now);
  }

  /** The alert list after this entry arrived. */
  onEntry(alerts: readonly SignalAlert[], entry: TranscriptEntry): readonly SignalAlert[] {
    if (!entry.isFinal || this.checked.has(entry.id)) return alerts;
    this.checked.add(entry.id);
    const raised = alertsForText(entry.text).map((alert) => ({ ...alert, id: this.nextId() }));
    return raised.length > 0 ? keepNewest(alerts, raised) : alerts;
  }
}
