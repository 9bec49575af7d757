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

/** A token not used for this long is refused and forgotten; each use restarts the period. */
export const TOKEN_IDLE_LIFETIME_MS = 30 * 24 * 60 * 60 * 1000;
// Recording every single use would make each request a write; a coarser mark slides just as well.
const LAST_USE_RESOLUTION_MS = 60 * 60 * 1000;

export class UserStore {
  constructor(
    private readonly db: Db,
    private readonly now: () => number = Date.now,
  ) {}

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
    prepared(this.db, "INSERT INTO auth_tokens (token_hash, user_id, created_at, last_used_at) VALUES (?, ?, ?, ?)")
      .run(hashToken(token), userId, nowIso(), this.now());
    return token;
  }

  /** The token's account, or undefined when the token is unknown, revoked or has lain unused too long. */
  byToken(token: string): UserRow | undefined {
    const hash = hashToken(token);
    const row = prepared(this.db, "SELECT users.*, auth_tokens.last_used_at AS token_used_at FROM auth_tokens JOIN users ON users.id = auth_tokens.user_id WHERE token_hash = ?")
      .get(hash) as (UserRow & { token_used_at: number }) | undefined;
    if (!row) return undefined;
    const now = this.now();
    if (now - row.token_used_at > TOKEN_IDLE_LIFETIME_MS) {
      this.revokeToken(token);
      return undefined;
    }
    if (now - row.token_used_at > LAST_USE_RESOLUTION_MS) {
      prepared(this.db, "UPDATE auth_tokens SET last_used_at = ? WHERE token_hash = ?").run(now, hash);
    }
    const { token_used_at: _, ...user } = row;
    return user;
  }

  /** Signs this one token out; the account's other sign-ins stay. */
  revokeToken(token: string): void {
    prepared(this.db, "DELETE FROM auth_tokens WHERE token_hash = ?").run(hashToken(token));
  }
}

function hashToken(token: string): string {
  return createHash("sha256").update(token).digest("hex");
}
