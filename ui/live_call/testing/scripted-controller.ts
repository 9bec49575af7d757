// A controller whose state a screen test sets directly, noting the operations the screen calls.
import type { CallController, CallControllerCallbacks, CallControllerState } from "../../shell/call-controller";
import { idleCallState } from "../../shell/call-controller";

export const IDLE_STATE: CallControllerState = { ...idleCallState(), isAuthenticated: true };

export interface ScriptedController extends CallController {
  callbacks: CallControllerCallbacks;
  operations: string[];
  update(patch: Partial<CallControllerState>): void;
}

export function scriptedController(callbacks: CallControllerCallbacks, initial: Partial<CallControllerState> = {}): ScriptedController {
  let state = { ...IDLE_STATE, ...initial };
  const listeners = new Set<() => void>();
  const operations: string[] = [];
  const note = (name: string) => async () => {
    operations.push(name);
  };
  return {
    callbacks,
    operations,
    update(patch) {
      state = { ...state, ...patch };
      listeners.forEach((listener) => listener());
    },
    getState: () => state,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    startRecording: note("startRecording"),
    stopRecording: note("stopRecording"),
    endCallWithoutAnalysis: note("endCallWithoutAnalysis"),
    pauseRecording: note("pauseRecording"),
    resumeRecording: note("resumeRecording"),
    reconnect: note("reconnect"),
    addGoal: (content) => operations.push(`addGoal ${content}`),
    toggleGoal: () => undefined,
    removeGoal: () => undefined,
    addActionItem: (content) => operations.push(`addActionItem ${content}`),
    toggleActionItem: () => undefined,
    removeActionItem: () => undefined,
    dismissInsight: () => undefined,
    getSpeakerLabel: (id) => (id === "spk_0" ? "You" : "Prospect"),
    setAdvancedModeConfig: () => undefined,
    dispose: () => operations.push("dispose"),
  };
}
