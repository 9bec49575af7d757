// The transcription session is asked for outside `request`: callers only learn whether they got
// a session, and the failure is logged here. The presigned URL carries credentials, so only its
// language parameter is ever logged.
import { bearerToken } from "./bearer-token";
import { serviceUrl } from "../bridge/core-host";
import { serviceHeaders } from "./client";

export interface TranscriptionSession {
  websocketUrl: string;
  provider: string;
  languageCode: string;
}

/** A session for the language, or null when signed out or when the server could not give one. */
export async function requestTranscriptionSession(languageCode: string): Promise<TranscriptionSession | null> {
  const token = bearerToken.current();
  if (!token) return null;
  console.log("[Zub Auth] Requesting transcription session with language: " + languageCode);
  try {
    const response = await fetch(`${serviceUrl()}/api/transcription/session`, {
      method: "POST",
      headers: serviceHeaders(token),
      body: JSON.stringify({ languageCode }),
    });
    const body = (await response.json()) as Partial<TranscriptionSession> & { error?: unknown };
    if (!response.ok) {
      throw new Error(typeof body.error === "string" && body.error ? body.error : "Failed to get session");
    }
    if (typeof body.websocketUrl !== "string") throw new Error("The session has no streaming URL");
    console.log("[Zub Auth] Got session with language: " + body.languageCode);
    const urlLanguage = new URL(body.websocketUrl).searchParams.get("language-code");
    console.log("[Zub Auth] WebSocket URL language-code param: " + urlLanguage);
    return {
      websocketUrl: body.websocketUrl,
      provider: typeof body.provider === "string" ? body.provider : "",
      languageCode: body.languageCode || languageCode,
    };
  } catch (error) {
    console.error("[Zub Auth] Transcription session error:", error instanceof Error ? error.message : error);
    return null;
  }
}
