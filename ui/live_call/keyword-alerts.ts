// Keyword alerts raised from the words of a final utterance: at most one buying signal and one
// risk per utterance, each the first row of its table that matches.

export type SignalAlertType = "buying_signal" | "objection" | "competitor" | "decision_maker";

export interface SignalAlert {
  id: string;
  type: SignalAlertType;
  message: string;
  quote: string;
}

interface PatternRow {
  alternatives: readonly string[];
  message: string;
  type: SignalAlertType;
}

const BUYING_SIGNALS: readonly PatternRow[] = [
  { alternatives: ["how much", "pricing", "cost", "price"], message: "Pricing interest detected", type: "buying_signal" },
  { alternatives: ["when can we start", "timeline", "next steps"], message: "Ready to move forward", type: "buying_signal" },
  { alternatives: ["sounds good", "interested", "love it"], message: "Positive sentiment detected", type: "buying_signal" },
  { alternatives: ["sign up", "get started", "move forward"], message: "Buying intent detected", type: "buying_signal" },
];

const RISKS: readonly PatternRow[] = [
  { alternatives: ["too expensive", "out of budget", "can't afford"], message: "Budget objection", type: "objection" },
  { alternatives: ["need to think", "not sure", "maybe later"], message: "Hesitation detected", type: "objection" },
  { alternatives: ["competitor", "alternative", "other option"], message: "Competitor mentioned", type: "competitor" },
  { alternatives: ["talk to my", "check with", "need approval"], message: "Decision maker reference", type: "decision_maker" },
];

export const MAX_KEPT_ALERTS = 3;
export const QUOTE_LENGTH = 60;

/** The alerts one utterance raises, without ids: the buying signal first, then the risk. */
export function alertsForText(text: string): Array<Omit<SignalAlert, "id">> {
  const lower = text.toLowerCase();
  const quote = text.slice(0, QUOTE_LENGTH);
  return [BUYING_SIGNALS, RISKS].flatMap((table) => {
    const row = table.find((candidate) => candidate.alternatives.some((alternative) => lower.includes(alternative)));
    return row ? [{ type: row.type, message: row.message, quote }] : [];
  });
}

/** Hands out alert ids that stay unique when several alerts are made in one millisecond. */
export function alertIdMaker(now: () => number = Date.now): () => string {
  let lastTime = -1;
  let sameTime = 0;
  return () => {
    const time = now();
    if (time === lastTime) {
      sameTime += 1;
      return `alert-${time}-${sameTime}`;
    }
    lastTime = time;
    sameTime = 0;
    return `alert-${time}`;
  };
}

/** Adds new alerts and keeps only the newest few. */
export function keepNewest(alerts: readonly SignalAlert[], added: readonly SignalAlert[]): SignalAlert[] {
  return [...alerts, ...added].slice(-MAX_KEPT_ALERTS);
}
