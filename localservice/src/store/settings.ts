// One settings record per user, replaced field by field.
import { type Db, prepared } from "./database.js";

export type UserSettings = Record<string, unknown> & {
  defaultGoals: string[];
  aiPreferences: Record<string, boolean>;
  productContext?: { company?: string; product?: string; [key: string]: unknown };
};

export function defaultSettings(): UserSettings {
  return {
    defaultGoals: ["Qualify budget and timeline", "Identify key decision makers", "Understand pain points"],
    aiPreferences: {
      detectBuyingSignals: true,
      detectObjections: true,
      suggestActions: true,
      autoSummarize: true,
      trackTalkTime: true,
    },
  };
}

export function hasCompleteProductContext(settings: UserSettings): boolean {
  const context = settings.productContext;
  return Boolean(context && typeof context.company === "string" && context.company.trim() && typeof context.product === "string" && context.product.trim());
}

export class SettingsStore {
  constructor(private readonly db: Db) {}

  get(userId: string): UserSettings {
    const row = prepared(this.db, "SELECT data FROM settings WHERE user_id = ?").get(userId) as { data: string } | undefined;
    return row ? (JSON.parse(row.data) as UserSettings) : defaultSettings();
  }

  /** Each given top-level field replaces the stored one whole; a null removes an optional field. */
  patch(userId: string, changes: Record<string, unknown>): UserSettings {
    const next: Record<string, unknown> = { ...this.get(userId) };
    for (const [key, value] of Object.entries(changes)) {
      if (value === null) delete next[key];
      else next[key] = value;
    }
    prepared(this.db, "INSERT INTO settings (user_id, data) VALUES (?, ?) ON CONFLICT(user_id) DO UPDATE SET data = excluded.data")
      .run(userId, JSON.stringify(next));
    return next as UserSettings;
  }
}
