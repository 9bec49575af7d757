import { act, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { leaveForSignOut, leaveTo, type LeaveRequest } from "../common/leave-guard";
import { idleCallState, type CallControllerState } from "../shell/call-controller";
import { leaveGuardReason, useLeaveGuard } from "./use-leave-guard";

const STATES: Array<[string, Partial<CallControllerState>, ReturnType<typeof leaveGuardReason>]> = [
  ["nothing recorded", {}, null],
  ["recording", { isRecording: true }, "recording"],
  ["starting", { isStarting: true }, "busy"],
  ["analysing", { isRecording: true, isAnalyzing: true }, "busy"],
  ["saving progress", { isRecording: true, isEnding: true }, "busy"],
  ["waiting with an unsaved transcript", { unsavedCall: { callId: "call-1", entries: 3 } }, "unsaved"],
];

// Each way off the screen, and how it tells whether it went.
const WAYS_OUT: Array<[string, (went: string[]) => void]> = [
  [
    "a link",
    (went) => {
      const link = document.createElement("a");
      link.href = "/library";
      document.body.append(link);
      document.addEventListener("click", (event) => !event.defaultPrevented && went.push("link"), { once: true });
      link.click();
      link.remove();
    },
  ],
  [
    "a navigation key",
    (went) => {
      const event = new KeyboardEvent("keydown", { key: "3", bubbles: true, cancelable: true });
      window.dispatchEvent(event);
      if (!event.defaultPrevented) went.push("key");
    },
  ],
  ["the command palette", (went) => leaveTo("/library", () => went.push("palette"))],
  ["signing out", (went) => leaveForSignOut(() => went.push("sign-out"))],
];

function Screen({ state, onAttempt }: { state: CallControllerState; onAttempt: (request: LeaveRequest) => void }) {
  useLeaveGuard(leaveGuardReason(state) !== null, "/call", onAttempt);
  return null;
}

afterEach(() => vi.restoreAllMocks());

describe("the leave guard", () => {
  it.each(STATES)("while %s: the reason to ask is %s", (_, flags, reason) => {
    expect(leaveGuardReason({ ...idleCallState(), ...flags })).toBe(reason);
  });

  const table = STATES.flatMap(([name, flags, reason]) => WAYS_OUT.map(([way, leave]) => [way, name, flags, reason !== null, leave] as const));
  it.each(table)("%s while %s is held back exactly when the call has something to lose", (_, __, flags, held, leave) => {
    const attempts: LeaveRequest[] = [];
    const view = render(<Screen state={{ ...idleCallState(), ...flags }} onAttempt={(request) => attempts.push(request)} />);
    const went: string[] = [];
    act(() => leave(went));
    expect({ asked: attempts.length, went: went.length }).toEqual(held ? { asked: 1, went: 0 } : { asked: 0, went: 1 });
    view.unmount();
    // Once the screen is gone, nothing is held back any more.
    const after: string[] = [];
    leaveTo("/library", () => after.push("palette"));
    expect(after).toEqual(["palette"]);
  });
});
