// The one-time value that ties a sign-in link to a sign-in this app started. login() makes a
// fresh one and sends it to the sign-in page, which carries it into the zub:// link; a link
// is taken only with that value, once, and only while it is young. Any other page or program
// can open a zub:// link, but it cannot know the value, so it cannot sign the app into an
// account the user never chose.

/** How long the browser sign-in may take before its link is no longer taken. */
export const SIGN_IN_STATE_LIFETIME_MS = 10 * 60 * 1000;

export type StateCheck = "accepted" | "missing" | "wrong" | "expired" | "none-pending";

export class PendingSignInState {
  private pending: { value: string; madeAt: number } | null = null;

  constructor(
    private readonly now: () => number = Date.now,
    private readonly randomBytes: (length: number) => Uint8Array = (length) =>
      crypto.getRandomValues(new Uint8Array(length)),
  ) {}

  /** A fresh value for a new sign-in; an earlier one stops being valid. */
  begin(): string {
    const value = base64Url(this.randomBytes(32));
    this.pending = { value, madeAt: this.now() };
    return value;
  }

  /**
   * Checks a link's value. Only "accepted" uses the pending value up; a wrong value leaves it
   * in place, so a hostile link cannot cancel the sign-in the user is completing.
   */
  take(value: string | null): StateCheck {
    if (!this.pending) return "none-pending";
    if (value === null || value === "") return "missing";
    if (!constantTimeEqual(value, this.pending.value)) return "wrong";
    const expired = this.now() - this.pending.madeAt > SIGN_IN_STATE_LIFETIME_MS;
    this.pending = null;
    return expired ? "expired" : "accepted";
  }
}

function base64Url(bytes: Uint8Array): string {
  let binary = "";
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function constantTimeEqual(a: string, b: string): boolean {
  if (a.length !== b.length) return false;
  let difference = 0;
  for (let i = 0; i < a.length; i += 1) difference |= a.charCodeAt(i) ^ b.charCodeAt(i);
  return difference === 0;
}
