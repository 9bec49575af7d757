import { serviceUrl } from "../bridge/core-host";
import { serviceHeaders } from "../api/client";
import { asUserRecord, type UserRecord } from "./user-record";

/** What the server said of a token: whose it is, that it is refused, or nothing (it could not be reached). */
export type TokenCheck =
  | { kind: "valid"; user: UserRecord }
  | { kind: "refused" }
  | { kind: "unreachable"; error: unknown };

/**
 * Asks the server whose token this is. A 4xx answer or one that is not a user record refuses the
 * token; no answer at all, or a server error, leaves it unchecked.
 */
export async function checkToken(token: string): Promise<TokenCheck> {
  let response: Response;
  try {
    response = await fetch(`${serviceUrl()}/api/auth/validate`, { method: "POST", headers: serviceHeaders(token) });
  } catch (error) {
    console.error("Token validation error:", error);
    return { kind: "unreachable", error };
  }
  if (response.status >= 500) return { kind: "unreachable", error: new Error(`The service answered ${response.status}`) };
  if (!response.ok) return { kind: "refused" };
  try {
    const user = asUserRecord(await response.json());
    if (!user) throw new Error("The server's answer is not a user record");
    return { kind: "valid", user };
  } catch (error) {
    console.error("Token validation error:", error);
    return { kind: "refused" };
  }
}

/**
 * Resolves with the server's user record, or null when the server refuses the token, cannot be
 * reached or answers with something that is not a user.
 */
export async function validateToken(token: string): Promise<UserRecord | null> {
  const check = await checkToken(token);
  return check.kind === "valid" ? check.user : null;
}
