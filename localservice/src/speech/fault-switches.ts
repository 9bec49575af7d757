// Switches that make one streaming connection misbehave on purpose, so the app's handling
// of a refused, dropped, failing or silent speech service can be tested. They are asked for
// in the query of the session request and travel, signed, in the streaming URL.

export interface FaultSwitches {
  /** Refuse the WebSocket handshake with this HTTP status. */
  refuseStatus?: number;
  /** Close the connection this many seconds after it opened. */
  closeAfterSeconds?: number;
  /** Send a text frame carrying an error this many seconds after the connection opened. */
  errorTextAfterSeconds?: number;
  /** Send an exception event (and then close) this many seconds after the connection opened. */
  exceptionAfterSeconds?: number;
  /** Stop answering (audio is read and dropped, the connection stays open) after this many seconds. */
  stallAfterSeconds?: number;
}

export const FAULT_SWITCH_KEYS = {
  refuseStatus: "test-refuse",
  closeAfterSeconds: "test-close-after",
  errorTextAfterSeconds: "test-error-after",
  exceptionAfterSeconds: "test-exception-after",
  stallAfterSeconds: "test-stall-after",
} as const satisfies Record<keyof FaultSwitches, string>;

const DEFAULT_REFUSE_STATUS = 503;
const LONGEST_DELAY_SECONDS = 3600;

export type FaultSwitchesResult = { ok: true; switches: FaultSwitches } | { ok: false; error: string };

/** Reads the switches from a query; other keys are left alone, unknown `test-` keys refused. */
export function parseFaultSwitches(query: Record<string, string | undefined>): FaultSwitchesResult {
  const known = new Set<string>(Object.values(FAULT_SWITCH_KEYS));
  for (const key of Object.keys(query)) {
    if (key.startsWith("test-") && !known.has(key)) {
      return { ok: false, error: `Unknown test switch "${key}"; use one of ${[...known].join(", ")}` };
    }
  }

  const switches: FaultSwitches = {};
  const refuse = query[FAULT_SWITCH_KEYS.refuseStatus];
  if (refuse !== undefined) {
    const status = refuse === "" || refuse === "true" ? DEFAULT_REFUSE_STATUS : Number(refuse);
    if (!Number.isInteger(status) || status < 400 || status > 599) {
      return { ok: false, error: `${FAULT_SWITCH_KEYS.refuseStatus} must be an HTTP error status (400-599)` };
    }
    switches.refuseStatus = status;
  }
  for (const field of ["closeAfterSeconds", "errorTextAfterSeconds", "exceptionAfterSeconds", "stallAfterSeconds"] as const) {
    const key = FAULT_SWITCH_KEYS[field];
    const text = query[key];
    if (text === undefined) continue;
    const seconds = text === "" ? 0 : Number(text);
    if (!Number.isFinite(seconds) || seconds < 0 || seconds > LONGEST_DELAY_SECONDS) {
      return { ok: false, error: `${key} must be a number of seconds from 0 to ${LONGEST_DELAY_SECONDS}` };
    }
    switches[field] = seconds;
  }
  return { ok: true, switches };
}

/** The switches as query parameters, the inverse of parseFaultSwitches. */
export function faultSwitchParams(switches: FaultSwitches): Record<string, string> {
  const params: Record<string, string> = {};
  for (const [field, key] of Object.entries(FAULT_SWITCH_KEYS) as [keyof FaultSwitches, string][]) {
    const value = switches[field];
    if (value !== undefined) params[key] = String(value);
  }
  return params;
}
