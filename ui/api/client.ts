// The one transport for the Service API. No retries, caching or sign-out here: the query cache
// retries, and only the sign-in code changes who is signed in.
import { serviceUrl } from "../bridge/core-host";
import { bearerToken } from "./bearer-token";
import { APIError } from "./api-error";

export interface RequestOptions {
  method?: "GET" | "POST" | "PATCH" | "PUT" | "DELETE";
  /** Already-serialised JSON text. */
  body?: string;
  /** Merged over the defaults; a caller header of the same name wins. */
  headers?: Record<string, string>;
}

export const NOT_AUTHENTICATED = "Not authenticated";

/** The two headers every Service API call carries, also the ones made outside `request`. */
export function serviceHeaders(token: string): Record<string, string> {
  return { "Content-Type": "application/json", Authorization: `Bearer ${token}` };
}

export async function request<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
  const token = bearerToken.current();
  if (!token) throw new APIError(NOT_AUTHENTICATED, 401);

  const headers = mergeHeaders(serviceHeaders(token), options.headers);
  const response = await fetch(serviceUrl() + path, {
    method: options.method ?? "GET",
    headers,
    body: options.body,
  });

  if (!response.ok) {
    const body = await response.json().catch(() => ({ error: "Unknown error" }));
    throw new APIError(errorText(body, response.status), response.status);
  }
  return (await response.json()) as T;
}

export function errorText(body: unknown, status: number): string {
  const reason = body !== null && typeof body === "object" ? (body as { error?: unknown }).error : undefined;
  return typeof reason === "string" && reason !== "" ? reason : `Request failed: ${status}`;
}

// Header names are case-insensitive, so "content-type" from a caller must replace "Content-Type".
function mergeHeaders(defaults: Record<string, string>, extra: Record<string, string> = {}): Record<string, string> {
  const merged: Record<string, string> = { ...defaults };
  for (const [name, value] of Object.entries(extra)) {
    for (const existing of Object.keys(merged)) {
      if (existing.toLowerCase() === name.toLowerCase()) delete merged[existing];
    }
    merged[name] = value;
  }
  return merged;
}

/** A JSON body for `request`. */
export function jsonBody(value: unknown): string {
  return JSON.stringify(value);
}
