import { serviceUrl } from "../bridge/core-host";
import { serviceHeaders } from "../api/client";

/**
 * Tells the server that a token is signed out, so a copy of it left anywhere stops working.
 * Sign-out never waits for this and never fails because of it: a failure is only logged.
 */
export async function revokeToken(token: string): Promise<void> {
  try {
    const response = await fetch(`${serviceUrl()}/api/auth/sign-out`, { method: "POST", headers: serviceHeaders(token) });
    if (!response.ok && response.status !== 401) throw new Error(`Request failed: ${response.status}`);
  } catch (error) {
    console.error("[Zub Auth] Could not revoke the token at sign-out:", error);
  }
}
