import { useEffect, useState } from "react";
import { listen } from "./core-host";

export const CALL_EVENT = "call-event";

/** Whether a call is live after this call-event: set by "connected", cleared by "error" and "stopped". */
export function nextCallIndicator(active: boolean, payload: unknown): boolean {
  const type = payload !== null && typeof payload === "object" ? (payload as { type?: unknown }).type : undefined;
  if (type === "connected") return true;
  if (type === "error" || type === "stopped") return false;
  return active;
}

/** Follows the core's call events; starts cleared, and stays cleared when the events cannot be heard. */
export function useCallIndicator(): boolean {
  const [active, setActive] = useState(false);
  useEffect(() => {
    try {
      return listen(CALL_EVENT, (payload) => setActive((current) => nextCallIndicator(current, payload)));
    } catch (error) {
      console.warn("[App] Call events are not available:", error);
      return undefined;
    }
  }, []);
  return active;
}
