// Calendar connections and the one-time consent requests that lead to them.
import { randomBytes } from "node:crypto";
import { type Db, nowIso, prepared } from "./database.js";
import type { CalendarConnection, CalendarProvider } from "../domain/calendar.js";

const CONSENT_LIFETIME_MS = 10 * 60 * 1000;

export class CalendarStore {
  constructor(private readonly db: Db) {}

  connections(userId: string): CalendarConnection[] {
    return prepared(this.db, "SELECT provider, email FROM calendar_connections WHERE user_id = ? ORDER BY connected_at, provider")
      .all(userId) as CalendarConnection[];
  }

  connect(userId: string, provider: CalendarProvider, email: string): void {
    prepared(this.db, 
        `INSERT INTO calendar_connections (user_id, provider, email, connected_at) VALUES (?, ?, ?, ?)
         ON CONFLICT(user_id, provider) DO UPDATE SET email = excluded.email, connected_at = excluded.connected_at`,
      )
      .run(userId, provider, email, nowIso());
  }

  disconnect(userId: string, provider: CalendarProvider): boolean {
    return prepared(this.db, "DELETE FROM calendar_connections WHERE user_id = ? AND provider = ?").run(userId, provider).changes > 0;
  }

  /** A random, single-use state that ties the consent page to the user who asked for it. */
  startConsent(userId: string, provider: CalendarProvider): string {
    const state = randomBytes(24).toString("base64url");
    prepared(this.db, "DELETE FROM calendar_consents WHERE expires_at < ?").run(Date.now());
    prepared(this.db, "INSERT INTO calendar_consents (state, user_id, provider, expires_at) VALUES (?, ?, ?, ?)")
      .run(state, userId, provider, Date.now() + CONSENT_LIFETIME_MS);
    return state;
  }

  peekConsent(state: string): { userId: string; provider: CalendarProvider } | undefined {
    const row = prepared(this.db, "SELECT user_id, provider FROM calendar_consents WHERE state = ? AND expires_at >= ?")
      .get(state, Date.now()) as { user_id: string; provider: CalendarProvider } | undefined;
    return row ? { userId: row.user_id, provider: row.provider } : undefined;
  }

  finishConsent(state: string): { userId: string; provider: CalendarProvider } | undefined {
    const consent = this.peekConsent(state);
    prepared(this.db, "DELETE FROM calendar_consents WHERE state = ?").run(state);
    return consent;
  }
}
