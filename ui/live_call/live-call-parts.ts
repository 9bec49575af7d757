// What the live controller's parts share: the injected clocks and timers, and a handle on the
// controller's state that each part reads and patches.
import type { CallControllerCallbacks, CallControllerState } from "../shell/call-controller";
import type { CallServiceApi } from "./call-service-api";

export type TimerHandle = ReturnType<typeof setTimeout>;

export interface Scheduler {
  setTimeout(callback: () => void, ms: number): TimerHandle;
  clearTimeout(handle: TimerHandle): void;
  setInterval(callback: () => void, ms: number): TimerHandle;
  clearInterval(handle: TimerHandle): void;
}

export interface Clock {
  /** Epoch ms, for record times and ids. */
  now(): number;
  /** A clock that never goes back, for the call's running time. */
  monotonic(): number;
}

export const globalScheduler: Scheduler = {
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (handle) => clearTimeout(handle),
  setInterval: (callback, ms) => setInterval(callback, ms),
  clearInterval: (handle) => clearInterval(handle),
};

export const systemClock: Clock = { now: () => Date.now(), monotonic: () => performance.now() };

/** The state the controller keeps itself; the rest is derived from the transcript and the mappings. */
export type OwnState = Omit<CallControllerState, "speakers" | "speakerStats" | "userTalkPercentage">;

/** The controller as its parts see it. */
export interface LiveCallHost {
  state(): CallControllerState;
  set(patch: Partial<OwnState>): void;
  readonly api: CallServiceApi;
  readonly scheduler: Scheduler;
  readonly clock: Clock;
  readonly callbacks: CallControllerCallbacks;
}

export const toError = (failure: unknown): Error => (failure instanceof Error ? failure : new Error(String(failure)));
