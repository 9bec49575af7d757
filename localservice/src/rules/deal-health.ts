// The deal health score, 0-100: the same formula during the call (coaching) and after it
// (analysis), so the figure the user watched live is the figure the saved call shows.
import { clamp } from "./text.js";

export interface DealHealthInput {
  /** Transcript lines so far; with none there is nothing to score. */
  lines: number;
  /** Buyer lines with a buying signal, and with an objection. */
  buyingSignals: number;
  objections: number;
  /** Share of the goals reached, 0-1. */
  goalShare: number;
  /** The user's share of the talking in percent; undefined when it is not known who the user is. */
  talkShare?: number;
}

const NOT_SCORED = 50;

export function dealHealth(input: DealHealthInput): number {
  if (input.lines === 0) return NOT_SCORED;
  const talk = input.talkShare;
  const talkBalance = talk === undefined ? 0 : talk > 65 ? -10 : talk >= 35 ? 5 : 0;
  const score =
    55 + Math.min(30, 6 * input.buyingSignals) - Math.min(30, 7 * input.objections) + 15 * input.goalShare + talkBalance;
  return Math.round(clamp(score, 0, 100));
}
