// Asking the service for a transcription session from inside the app's page, as the live call
// screen does: a POST with the bearer token, answered with the presigned streaming URL.

import type { WebDriverSession } from "./webdriver-client.ts";

export interface TranscriptionSession {
  websocketUrl: string;
  languageCode: string;
}

// `faults` are the service's test switches ("test-close-after": "2" …), sent in the query.
export async function requestTranscriptionSession(
  session: WebDriverSession,
  token: string,
  faults: Record<string, string> = {},
): Promise<TranscriptionSession> {
  const answer = await session.executeAsync<{ status: number; body: unknown } | { failed: string }>(
    `const [token, query, done] = arguments;
     const url = window.__ZUB__.config.serviceUrl + "/api/transcription/session" + (query ? "?" + query : "");
     fetch(url, {
       method: "POST",
       headers: { "Content-Type": "application/json", Authorization: "Bearer " + token },
       body: JSON.stringify({ languageCode: "en-US" }),
     })
       .then(async (response) => done({ status: response.status, body: await response.json() }))
       .catch((error) => done({ failed: String(error) }));`,
    [token, new URLSearchParams(faults).toString()],
  );
  if ("failed" in answer) throw new Error(`The page could not reach the service: ${answer.failed}`);
  if (answer.status !== 200) throw new Error(`The service refused a transcription session (${answer.status}): ${JSON.stringify(answer.body)}`);
  return answer.body as TranscriptionSession;
}

// The bearer token carried by a zub://auth-callback link.
export function tokenOf(link: string): string {
  const token = new URL(link.replace(/^zub:\/\//, "http://zub/")).searchParams.get("token");
  if (!token) throw new Error(`No token in ${link}`);
  return token;
}
