import { serviceUrl } from "../bridge/core-host";
import { serviceHeaders } from "../api/client";
import { asUserRecord, type UserRecord } from "./user-record";

/**
 * Asks the server whose token this is. Resolves with the server's user record, or null when the
 * server refuses the token, cannot be reached or answers with something that is not a user.
 */
export async function validateToken(token: string): Promise<UserRecord | null> {
  try {
    const response = await fetch(`${serviceUrl()}/api/auth/validate`, {
      method: "POST",
      headers: serviceHeaders(token),
    });
    if (!response.ok) return null;
    const user = asUserRecord(await response.json());
    if (!user) throw new Error("The server's answer is not a user record");
    return user;
  } catch (error) {
    console.error("Token validation error:", error);
    return null;
  }
}
