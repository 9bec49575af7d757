// Shapes of the records the app sends, shared by several endpoints. Items keep any extra
// fields the app adds, so what is stored is exactly what was sent.
import { z } from "zod";
import { badRequest } from "../http/http-error.js";
import type { ProductContext } from "../domain/product-context.js";
import type { TranscriptLine } from "../domain/transcript.js";
import { MAX_CALL_GOALS, MAX_GOAL_TEXTS, MAX_INSTRUCTION_CHARS, MAX_LINE_CHARS } from "../domain/limits.js";

export const isoTime = z.iso.datetime({ offset: true, message: "expected an ISO 8601 date-time" });
const text = (max: number) => z.string().max(max, `must be at most ${max} characters`);

export const responseLanguage = z.enum(["en", "es"]).optional();

export const productContext = z
  .looseObject({
    company: text(500).optional(),
    product: text(2000).optional(),
    industry: text(500).optional(),
    competitors: z.array(text(500)).max(50).optional(),
    valueProps: z.array(text(1000)).max(50).optional(),
    pricing: text(1000).optional(),
  })
  .nullable()
  .optional() satisfies z.ZodType<ProductContext | null | undefined>;

export const transcriptEntry = z.looseObject({
  id: text(200).optional(),
  text: text(MAX_LINE_CHARS),
  speaker: text(200).optional(),
  isFinal: z.boolean().optional(),
  confidence: z.number().optional(),
  timestamp: z.number().finite().optional(),
}) satisfies z.ZodType<TranscriptLine>;

export const callGoal = z.looseObject({
  id: text(200),
  content: text(2000),
  completed: z.boolean(),
  completedAt: z.number().optional(),
});

export const actionItem = z.looseObject({
  id: text(200),
  content: text(2000),
  source: z.enum(["manual", "ai_suggested"]),
  completed: z.boolean(),
  createdAt: z.number(),
});

export const speakerMapping = z.looseObject({
  speakerId: text(200),
  label: text(200).optional(),
  isUser: z.boolean().optional(),
});

export const goalTexts = z.array(text(2000)).max(MAX_GOAL_TEXTS);
export const callGoals = z.array(callGoal).max(MAX_CALL_GOALS);

export const advancedMode = z
  .looseObject({
    enabled: z.boolean(),
    agentRole: text(500).optional(),
    systemPrompt: text(20000).optional(),
    outputInstructions: text(MAX_INSTRUCTION_CHARS).optional(),
    activePreset: z.enum(["sales", "recruitment", "support", "discovery", "custom"]).optional(),
  })
  .nullable()
  .optional();

/** Reads an optional whole number from the query string; an empty value counts as absent. */
export function queryInt(
  value: string | undefined,
  name: string,
  options: { min: number; max: number; fallback: number },
): number {
  if (value === undefined || value === "") return options.fallback;
  if (!/^\d+$/.test(value)) throw badRequest(`Invalid ${name}: must be a whole number`);
  const n = Number(value);
  if (n < options.min || n > options.max) throw badRequest(`Invalid ${name}: must be between ${options.min} and ${options.max}`);
  return n;
}
