// While a call has something to lose, every way off the call screen is held back and handed to
// the screen, which asks the user first: links and navigation keys (listened to in the capture
// phase, ahead of the shell's own handlers), the command palette and signing out.
import { useEffect, useRef } from "react";
import { guardLeaving, type LeaveRequest } from "../common/leave-guard";
import type { CallControllerState } from "../shell/call-controller";
import { shortcutFor } from "../shell/shortcuts";

/** Why leaving needs a question: the call records, is busy starting or saving, or waits unsaved. */
export type LeaveGuardReason = "recording" | "busy" | "unsaved";

export function leaveGuardReason(state: CallControllerState | null): LeaveGuardReason | null {
  if (!state) return null;
  if (state.isAnalyzing || state.isEnding || state.isStarting) return "busy";
  if (state.isRecording) return "recording";
  if (state.unsavedCall) return "unsaved";
  return null;
}

export function useLeaveGuard(active: boolean, currentPath: string, onAttempt: (request: LeaveRequest) => void): void {
  const latest = useRef(onAttempt);
  useEffect(() => {
    latest.current = onAttempt;
  });

  useEffect(() => {
    if (!active) return;
    const here = () => currentPath;
    const onClick = (event: MouseEvent) => {
      const link = (event.target as Element | null)?.closest?.("a[href]") as HTMLAnchorElement | null;
      if (!link) return;
      const path = new URL(link.href, window.location.href).pathname;
      if (path === here()) return;
      event.preventDefault();
      event.stopPropagation();
      latest.current({ kind: "path", path });
    };
    const onKeyDown = (event: KeyboardEvent) => {
      const action = shortcutFor(event);
      if (action?.type !== "navigate" || action.path === here()) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      latest.current({ kind: "path", path: action.path });
    };
    document.addEventListener("click", onClick, true);
    window.addEventListener("keydown", onKeyDown, true);
    const releaseGuard = guardLeaving((request) => {
      if (request.kind === "path" && request.path === here()) return;
      latest.current(request);
    });
    return () => {
      document.removeEventListener("click", onClick, true);
      window.removeEventListener("keydown", onKeyDown, true);
      releaseGuard();
    };
  }, [active, currentPath]);
}
