/** The signed-in user as the server describes them; stored whole, these are the fields the UI reads. */
export interface UserRecord {
  id: string;
  name?: string;
  email?: string;
  imageUrl?: string;
  hasProductContext?: boolean;
  [field: string]: unknown;
}

export const USER_KEY = "zub_user";

/** A user record, or null for anything that is not an object with a text `id`. */
export function asUserRecord(value: unknown): UserRecord | null {
  if (value === null || typeof value !== "object" || Array.isArray(value)) return null;
  const id = (value as { id?: unknown }).id;
  return typeof id === "string" && id !== "" ? (value as UserRecord) : null;
}

/** The name to show, falling back to the e-mail address when the name is empty. */
export function displayName(user: UserRecord): string {
  return (typeof user.name === "string" && user.name.trim()) || (typeof user.email === "string" ? user.email : "");
}
