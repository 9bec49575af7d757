// Accounts and the bearer tokens issued to them. Only a hash of each token is stored, so a
// copy of the database does not sign anyone in.
import { createHash, randomBytes, randomUUID } from "node:crypto";
import { type Db, nowIso, prepared } from "./database.js";

export interface UserRow {
  id: string;
  email: string;
  name: string;
  image_url: string | null;
  created_at: string;
}

export class UserStore {
  constructor(private readonly db: Db) {}

  /** Finds the account of this e-mail (case-insensitive) or creates it; a given name replaces the stored one. */
  findOrCreate(email: string, name: string): UserRow {
    const normalized = email.trim().toLowerCase();
    const existing = this.byEmail(normalized);
    if (existing) {
      if (name && name !== existing.name) {
        prepared(this.db, "UPDATE users SET name = ? WHERE id = ?").run(name, existing.id);
        return { ...existing, name };
      }
      return existing;
    }
    const row: UserRow = { id: randomUUID(), email: normalized, name, image_url: null, created_at: nowIso() };
    prepared(this.db, "INSERT INTO users (id, email, name, image_url, created_at) VALUES (@id, @email, @name, @image_url, @created_at)")
      .run(row);
    return row;
  }

  byId(id: string): UserRow | undefined {
    return prepared(this.db, "SELECT * FROM users WHERE id = ?").get(id) as UserRow | undefined;
  }

  byEmail(email: string): UserRow | undefined {
    return prepared(this.db, "SELECT * FROM users WHERE email = ?").get(email.trim().toLowerCase()) as UserRow | undefined;
  }

  issueToken(userId: string): string {
    const token = randomBytes(32).toString("base64url");
    prepared(this.db, "INSERT INTO auth_tokens (token_hash, user_id, created_at) VALUES (?, ?, ?)")
      .run(hashToken(token), userId, nowIso());
    return token;
  }

  byToken(token: string): UserRow | undefined {
    return prepared(this.db, "SELECT users.* FROM auth_tokens JOIN users ON users.id = auth_tokens.user_id WHERE token_hash = ?")
      .get(hashToken(token)) as UserRow | undefined;
  }
}

function hashToken(token: string): string {
  return createHash("sha256").update(token).digest("hex");
}
