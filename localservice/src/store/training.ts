// Practice sessions, each the TrainingCall document the app reads back.
import { randomUUID } from "node:crypto";
import { type Db, prepared } from "./database.js";
import type { TrainingCall } from "../domain/training-call.js";

export class TrainingStore {
  constructor(private readonly db: Db) {}

  create(userId: string, scenario: Record<string, unknown>, createdAt = new Date().toISOString()): TrainingCall {
    const call: TrainingCall = { id: randomUUID(), scenario, createdAt, transcript: [], overallScore: null, analysis: null };
    prepared(this.db, "INSERT INTO training_calls (id, user_id, created_at, data) VALUES (?, ?, ?, ?)")
      .run(call.id, userId, call.createdAt, JSON.stringify(call));
    return call;
  }

  get(userId: string, id: string): TrainingCall | undefined {
    const row = prepared(this.db, "SELECT data FROM training_calls WHERE id = ? AND user_id = ?").get(id, userId) as
      | { data: string }
      | undefined;
    return row ? (JSON.parse(row.data) as TrainingCall) : undefined;
  }

  /**
   * Newest first. A limit of -1 lists all. With `spokenOnly`, sessions with an empty transcript
   * (a start that failed or was left before a word) are left out.
   */
  list(userId: string, limit: number, offset: number, spokenOnly = false): TrainingCall[] {
    const spoken = spokenOnly ? " AND json_array_length(data, '$.transcript') > 0" : "";
    const rows = prepared(
      this.db,
      `SELECT data FROM training_calls WHERE user_id = ?${spoken} ORDER BY created_at DESC, rowid DESC LIMIT ? OFFSET ?`,
    ).all(userId, limit, offset) as { data: string }[];
    return rows.map((row) => JSON.parse(row.data) as TrainingCall);
  }

  update(userId: string, id: string, changes: Record<string, unknown>): TrainingCall | undefined {
    const current = this.get(userId, id);
    if (!current) return undefined;
    const next = { ...current, ...changes, id: current.id } as TrainingCall;
    prepared(this.db, "UPDATE training_calls SET data = ? WHERE id = ? AND user_id = ?").run(JSON.stringify(next), id, userId);
    return next;
  }
}
