// Reading the zub:// links the operating system hands the app.

export type DeepLink =
  | { kind: "auth-callback"; token: string | null; userText: string | null; state: string | null }
  | { kind: "calendar-connected"; provider: string | null; email: string | null }
  | { kind: "calendar-error"; error: string | null };

const KINDS = ["auth-callback", "calendar-connected", "calendar-error"] as const;

/** The link's kind and query values, or null for a link of no kind the app knows. */
export function parseDeepLink(url: string): DeepLink | null {
  const kind = KINDS.find((candidate) => url.includes(candidate));
  if (!kind) return null;
  const query = queryOf(url);
  switch (kind) {
    case "auth-callback":
      return { kind, token: query.get("token"), userText: query.get("user"), state: query.get("state") };
    case "calendar-connected":
      return { kind, provider: query.get("provider"), email: query.get("email") };
    case "calendar-error":
      return { kind, error: query.get("error") };
  }
}

function queryOf(url: string): URLSearchParams {
  const rest = url.startsWith("zub://") ? url.slice("zub://".length) : url;
  const start = rest.indexOf("?");
  if (start < 0) return new URLSearchParams();
  const end = rest.indexOf("#", start);
  return new URLSearchParams(rest.slice(start + 1, end < 0 ? undefined : end));
}

/**
 * The `user` value of a sign-in link is decoded once more after the query decoding, as the
 * sign-in page encodes it twice. Throws when it does not decode or parse.
 */
export function parseLinkUser(userText: string): unknown {
  return JSON.parse(decodeURIComponent(userText)) as unknown;
}

export function calendarConnectedNotice(provider: string | null, email: string | null): string {
  const name = provider === "google" ? "Google" : "Microsoft";
  return `${name} Calendar connected${email ? ` (${email})` : ""}`;
}

export function calendarErrorNotice(error: string | null): string {
  return error === "access_denied"
    ? "Calendar access was denied. Please try again."
    : "Failed to connect calendar. Please try again.";
}
