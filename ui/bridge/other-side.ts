// The core's words about the other side of the call: what the computer plays (the far end of a
// meeting app) captured beside the microphone. Typed here, below everything that reads them.
import { invoke } from "./core-host";

/** Which side of the call a transcript line came from, when both sides are captured. */
export type CallSide = "you" | "prospect";

/** How loud each side is right now, 0–1; `prospect` is null while the other side is not captured. */
export interface SideLevels {
  you: number;
  prospect: number | null;
}

export type OtherSideState = "on" | "switched" | "lost" | "off" | "unavailable";

export interface OtherSideChange {
  state: OtherSideState;
  /** The output device the other side is heard through, by its display name. */
  device: string | null;
}

/** What `other_side_support` answers: whether this computer can capture the other side right now. */
export interface OtherSideSupport {
  supported: boolean;
  device: string | null;
}

const OTHER_SIDE_STATES: readonly OtherSideState[] = ["on", "switched", "lost", "off", "unavailable"];

export function isCallSide(value: unknown): value is CallSide {
  return value === "you" || value === "prospect";
}

// A level outside 0–1 (or not a number) is drawn at the nearest edge rather than dropped.
function level(value: unknown): number {
  if (typeof value !== "number" || Number.isNaN(value)) return 0;
  return Math.min(1, Math.max(0, value));
}

/** A `sides` payload's levels; anything else is not one. */
export function parseSideLevels(record: Record<string, unknown>): SideLevels {
  return { you: level(record.you), prospect: record.prospect === null || record.prospect === undefined ? null : level(record.prospect) };
}

/** An `other_side` payload's change, or null when its state is not one we know. */
export function parseOtherSideChange(record: Record<string, unknown>): OtherSideChange | null {
  const state = record.state;
  if (!OTHER_SIDE_STATES.includes(state as OtherSideState)) return null;
  const device = typeof record.device === "string" && record.device.trim() !== "" ? record.device : null;
  return { state: state as OtherSideState, device };
}

/** Asks the core whether the other side can be captured now; an unreadable answer reads as "no". */
export async function otherSideSupport(): Promise<OtherSideSupport> {
  const answer = await invoke<unknown>("other_side_support");
  if (answer === null || typeof answer !== "object") return { supported: false, device: null };
  const record = answer as Record<string, unknown>;
  return {
    supported: record.supported === true,
    device: typeof record.device === "string" && record.device.trim() !== "" ? record.device : null,
  };
}
