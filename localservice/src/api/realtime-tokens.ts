// Short-lived credentials for the realtime voice model, issued with each practice session.
import { randomBytes } from "node:crypto";

const LIFETIME_MS = 60_000;

export class RealtimeTokens {
  private readonly expiries = new Map<string, number>();

  issue(now = Date.now()): string {
    for (const [token, expiry] of this.expiries) if (expiry < now) this.expiries.delete(token);
    const token = `ek_${randomBytes(18).toString("base64url")}`;
    this.expiries.set(token, now + LIFETIME_MS);
    return token;
  }

  isValid(token: string, now = Date.now()): boolean {
    const expiry = this.expiries.get(token);
    return expiry !== undefined && expiry >= now;
  }
}
