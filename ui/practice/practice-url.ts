// The practice URL: "/call" with a form-encoded query that the dashboard, the session detail and
// onboarding build and the live call screen reads back into a scenario.
import type { Difficulty, ScenarioType } from "../api/training";
import { isDifficulty, isScenarioType } from "./buyer-personas";
import type { TrainingScenario } from "./training-scenario";

// The service refuses a session beyond these, so a URL asking for more gets no objections.
export const MAX_OBJECTIONS = 20;
export const MAX_OBJECTION_LENGTH = 1000;
export const MAX_CUSTOM_CONTEXT_LENGTH = 5000;
const SUGGESTION_LIMIT = 150;
const SUGGESTION_KEEP = 147;

export interface PracticeLink {
  scenario: ScenarioType;
  difficulty: Difficulty;
  objections?: readonly string[];
  customContext?: string;
}

/** "/call?mode=training&…"; objections and context only when there are any. */
export function practiceUrl(link: PracticeLink): string {
  const query = new URLSearchParams({ mode: "training", scenario: link.scenario, difficulty: link.difficulty });
  if (link.objections && link.objections.length > 0) query.set("objections", JSON.stringify(link.objections));
  if (link.customContext) query.set("customContext", link.customContext);
  return `/call?${query.toString()}`;
}

export function isPracticeMode(search: URLSearchParams): boolean {
  return search.get("mode") === "training";
}

/** The scenario a practice URL asks for, without buyer identity. */
export function parsePracticeScenario(search: URLSearchParams): TrainingScenario {
  const type = search.get("scenario");
  const difficulty = search.get("difficulty");
  const scenario: TrainingScenario = {
    // Only the screens' own values are honoured; anything else gets the default a missing key gets.
    type: isScenarioType(type) ? type : "skeptical",
    difficulty: isDifficulty(difficulty) ? difficulty : "medium",
  };
  const objections = parseObjections(search.get("objections"));
  if (objections) scenario.customObjections = objections;
  const context = search.get("customContext");
  if (context) scenario.customScenarioDescription = cutCodePoints(context, MAX_CUSTOM_CONTEXT_LENGTH);
  return scenario;
}

function parseObjections(text: string | null): string[] | undefined {
  if (!text) return undefined;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return undefined;
  }
  if (!Array.isArray(value) || value.length === 0 || value.length > MAX_OBJECTIONS) return undefined;
  const valid = value.every(
    (item) => typeof item === "string" && item.trim() !== "" && item.length <= MAX_OBJECTION_LENGTH,
  );
  return valid ? (value as string[]) : undefined;
}

/** The first `count` code points, never half of a surrogate pair. */
export function cutCodePoints(text: string, count: number): string {
  return Array.from(text).slice(0, count).join("");
}

/** A suggested scenario's text as the context of a custom call: long ones are shortened with "...". */
export function suggestionContext(suggestion: string): string {
  const points = Array.from(suggestion);
  return points.length > SUGGESTION_LIMIT ? points.slice(0, SUGGESTION_KEEP).join("") + "..." : suggestion;
}

/** The objection list of the dashboard's box: its non-blank lines, in order. */
export function objectionLines(text: string): string[] {
  return text.split("\n").filter((line) => line.trim() !== "");
}
