// A goal counts as reached when at least half of its key words (four letters or more) were
// said on the call. The call is read once into its set of stems (stemSet), whatever the
// number of goals.
import { keywords, stemKey } from "./text.js";

export function goalReached(goal: string, spokenStems: ReadonlySet<string>): boolean {
  const goalWords = keywords(goal).filter((w) => w.length >= 4);
  if (goalWords.length === 0) return false;
  const said = goalWords.filter((w) => spokenStems.has(stemKey(w))).length;
  return said >= Math.ceil(goalWords.length / 2);
}

export function reachedGoalIndexes(goals: readonly string[], spokenStems: ReadonlySet<string>): number[] {
  return goals.flatMap((goal, index) => (goalReached(goal, spokenStems) ? [index] : []));
}

/** A question that moves the call toward a goal, from the goal's topic. */
export function questionForGoal(goal: string, language: "en" | "es"): string {
  const topics: Array<[RegExp, { en: string; es: string }]> = [
    [/budget|presupuesto|price|precio|cost/, { en: "What budget have you set aside for solving this?", es: "¿Qué presupuesto tienen reservado para resolver esto?" }],
    [/decision|decisi|stakeholder|approv/, { en: "Who else will be involved in making this decision?", es: "¿Quién más participa en esta decisión?" }],
    [/pain|problem|challenge|dolor|problema/, { en: "What is the biggest challenge with how you handle this today?", es: "¿Cuál es el mayor reto con cómo lo resuelven hoy?" }],
    [/timeline|timing|when|plazo|fecha/, { en: "When would you need a solution in place?", es: "¿Para cuándo necesitarían tener una solución?" }],
    [/next step|demo|trial|close|cierre|siguiente/, { en: "Would it make sense to book a follow-up to go through next steps?", es: "¿Tiene sentido agendar un seguimiento para ver los próximos pasos?" }],
  ];
  const text = goal.toLowerCase();
  for (const [pattern, question] of topics) if (pattern.test(text)) return question[language];
  return language === "es"
    ? `¿Podemos hablar un momento de esto: ${goal}?`
    : `Could we spend a minute on this: ${goal}?`;
}
