// "Improve with AI" for one prompt field. The answer is used only when it is real text and the
// field still holds what was sent; anything else counts as a failure, so a late answer never
// replaces what the user typed meanwhile.
import { improvePrompt, type PromptType } from "../api/settings";

export interface ImproveInput {
  text: string;
  type: PromptType;
  context?: string;
  language: string;
}

export type ImproveCall = (body: ImproveInput) => Promise<{ improved: unknown }>;

export async function improveFieldText(
  input: ImproveInput,
  currentText: () => string,
  call: ImproveCall = improvePrompt,
): Promise<string> {
  const { improved } = await call({ ...input, context: input.context || undefined });
  if (typeof improved !== "string" || improved.trim() === "") {
    throw new Error("The improved text came back empty");
  }
  if (currentText() !== input.text) throw new Error("The text changed while it was being improved");
  return improved;
}
