import { type Db, nowIso, prepared } from "./database.js";

export class FeedbackStore {
  constructor(private readonly db: Db) {}

  add(userId: string, category: string, message: string): void {
    prepared(this.db, "INSERT INTO feedback (user_id, category, message, created_at) VALUES (?, ?, ?, ?)")
      .run(userId, category, message, nowIso());
  }

  count(userId: string): number {
    return (prepared(this.db, "SELECT COUNT(*) AS n FROM feedback WHERE user_id = ?").get(userId) as { n: number }).n;
  }
}
