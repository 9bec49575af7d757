// A goal counts as reached when most of its key words were said on the call.
import { keywords, sameStem, words } from "./text.js";

export function goalReached(goal: string, spokenText: string): boolean {
  const goalWords = keywords(goal).filter((w) => w.length >= 4);
  if (goalWords.length === 0) return false;
  const spoken = words(spokenText);
  const said = goalWords.filter((gw) => spoken.some((w) => sameStem(w, gw))).length;
  return said >= Math.ceil(goalWords.length / 2);
}

export function reachedGoalIndexes(goals: readonly string[], spokenText: string): number[] {
  return goals.flatMap((goal, index) => (goalReached(goal, spokenText) ? [index] : []));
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
