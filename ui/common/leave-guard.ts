// Ways out of a screen that are not links or keys (the command palette, signing out) ask the
// screen that has something to lose before they go. One screen guards at a time.

export type LeaveRequest = { kind: "path"; path: string } | { kind: "sign-out"; proceed: () => void };

type Guard = (request: LeaveRequest) => void;

let current: Guard | null = null;

/** The screen takes the requests to leave until the returned function is called. */
export function guardLeaving(guard: Guard): () => void {
  current = guard;
  return () => {
    if (current === guard) current = null;
  };
}

/** Goes to `path`, unless a screen wants to ask first. */
export function leaveTo(path: string, go: (path: string) => void): void {
  if (current) current({ kind: "path", path });
  else go(path);
}

/** Signs out, unless a screen wants to ask first. */
export function leaveForSignOut(proceed: () => void): void {
  if (current) current({ kind: "sign-out", proceed });
  else proceed();
}
