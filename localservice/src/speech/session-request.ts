// The body and query of POST /api/transcription/session, checked before a streaming URL
// is signed for them.

import { z } from "zod";
import { type FaultSwitches, parseFaultSwitches } from "./fault-switches.js";

/** The transcription languages the app offers for a live call. */
export const TRANSCRIPTION_LANGUAGES = ["en-US", "es-US", "es-ES"] as const;
export type TranscriptionLanguage = (typeof TRANSCRIPTION_LANGUAGES)[number];

const sessionBody = z.object(
  {
    languageCode: z.enum(TRANSCRIPTION_LANGUAGES, {
      error: (issue) =>
        issue.input === undefined
          ? "languageCode is required"
          : `languageCode must be one of ${TRANSCRIPTION_LANGUAGES.join(", ")}`,
    }),
  },
  { error: "The request body must be a JSON object with languageCode" },
);

export interface SessionParameters {
  languageCode: TranscriptionLanguage;
  switches: FaultSwitches;
}

export type SessionRequestResult = { ok: true; value: SessionParameters } | { ok: false; error: string };

export function parseSessionRequest(
  body: unknown,
  query: Record<string, string | undefined>,
): SessionRequestResult {
  const parsed = sessionBody.safeParse(body);
  if (!parsed.success) return { ok: false, error: parsed.error.issues[0]?.message ?? "Invalid request body" };
  const switches = parseFaultSwitches(query);
  if (!switches.ok) return switches;
  return { ok: true, value: { languageCode: parsed.data.languageCode, switches: switches.switches } };
}
