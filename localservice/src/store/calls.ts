// Saved calls, each the CallRecord document the app reads back.
import { randomUUID } from "node:crypto";
import { type Db, prepared } from "./database.js";
import type { CallRecord } from "../domain/call-record.js";

export interface CallListFilter {
  status?: string;
  limit: number;
  offset: number;
}

export class CallStore {
  constructor(private readonly db: Db) {}

  create(userId: string, fields: { title: string; startedAt: string; goals: CallRecord["goals"] }): CallRecord {
    const call: CallRecord = {
      id: randomUUID(),
      title: fields.title,
      status: "RECORDING",
      startedAt: fields.startedAt,
      duration: 0,
      goals: fields.goals,
      actionItems: [],
      transcript: [],
      insights: [],
      summary: null,
      createdAt: new Date().toISOString(),
    };
    this.insert(userId, call);
    return call;
  }

  insert(userId: string, call: CallRecord): void {
    prepared(this.db, "INSERT INTO calls (id, user_id, started_at, status, data) VALUES (?, ?, ?, ?, ?)")
      .run(call.id, userId, call.startedAt, call.status, JSON.stringify(call));
  }

  get(userId: string, id: string): CallRecord | undefined {
    const row = prepared(this.db, "SELECT data FROM calls WHERE id = ? AND user_id = ?").get(id, userId) as { data: string } | undefined;
    return row ? (JSON.parse(row.data) as CallRecord) : undefined;
  }

  /** Whether the call is there, without reading its document (a long call is megabytes). */
  exists(userId: string, id: string): boolean {
    return prepared(this.db, "SELECT 1 FROM calls WHERE id = ? AND user_id = ?").get(id, userId) !== undefined;
  }

  list(userId: string, filter: CallListFilter): CallRecord[] {
    const rows = (
      filter.status
        ? prepared(this.db, "SELECT data FROM calls WHERE user_id = ? AND status = ? ORDER BY started_at DESC, rowid DESC LIMIT ? OFFSET ?")
            .all(userId, filter.status, filter.limit, filter.offset)
        : prepared(this.db, "SELECT data FROM calls WHERE user_id = ? ORDER BY started_at DESC, rowid DESC LIMIT ? OFFSET ?")
            .all(userId, filter.limit, filter.offset)
    ) as { data: string }[];
    return rows.map((row) => JSON.parse(row.data) as CallRecord);
  }

  all(userId: string): CallRecord[] {
    return this.list(userId, { limit: -1, offset: 0 });
  }

  /**
   * Merges the changed top-level fields into the stored call; undefined when it is not this
   * user's. `current` is the stored call when the caller has just read it.
   */
  update(userId: string, id: string, changes: Record<string, unknown>, current = this.get(userId, id)): CallRecord | undefined {
    if (!current) return undefined;
    const next = { ...current, ...changes, id: current.id } as CallRecord;
    prepared(this.db, "UPDATE calls SET started_at = ?, status = ?, data = ? WHERE id = ? AND user_id = ?")
      .run(next.startedAt, next.status, JSON.stringify(next), id, userId);
    return next;
  }

  delete(userId: string, id: string): boolean {
    return prepared(this.db, "DELETE FROM calls WHERE id = ? AND user_id = ?").run(id, userId).changes > 0;
  }
}
