// Scores a practice session on six skills from what the salesperson said, and explains the
// score with strengths, areas to improve, key moments and scenarios to practise next.
import type { TranscriptLine } from "../domain/transcript.js";
import type { TrainingCall } from "../domain/training-call.js";
import { type Language, say } from "./language.js";
import { OBJECTION_KINDS, findNormalizedSignal } from "./signals.js";
import { SKILLS, SKILL_LABELS, type Skill } from "./skills.js";
import { clamp, hasNormalizedPhrase, isNormalizedQuestion, normalize, quote, wordCount } from "./text.js";

const ACKNOWLEDGE = ["understand", "fair", "makes sense", "good question", "i hear you", "great point", "entiendo", "tiene sentido", "buena pregunta"];
const VALUE = ["save", "saves", "increase", "reduce", "roi", "results", "faster", "revenue", "customers", "hours", "ahorra", "aumenta", "reduce", "resultados", "clientes"];
const RAPPORT = ["thanks", "thank you", "appreciate", "great to", "nice to", "how are you", "gracias", "encantado", "un placer"];
const CLOSING = ["next step", "schedule", "book", "trial", "pilot", "send you", "follow up", "sign", "start", "agendar", "prueba", "siguiente paso", "empezar"];
const LONG_MONOLOGUE_WORDS = 60;
const MIN_USER_LINES = 2;

export interface TrainingAnalysis {
  overallScore: number;
  summary: string;
  strengths: Array<{ area: string; description: string; examples: string[] }>;
  areasToImprove: Array<{ area: string; description: string; suggestions: string[] }>;
  keyMoments: Array<{ type: string; title: string; description: string; quote?: string }>;
  skillScores: Record<Skill, number>;
  suggestedScenarios: string[];
}

const T = {
  summary: { en: "You practised a {difficulty} \"{scenario}\" call with {turns} turns of your own. Your strongest skill was {best}; focus next on {worst}. Overall score: {score}/100.", es: "Practicaste una llamada \"{scenario}\" de dificultad {difficulty} con {turns} intervenciones tuyas. Tu mejor habilidad fue {best}; céntrate ahora en {worst}. Puntuación global: {score}/100." },
  strength: { en: "You scored {score} here.", es: "Obtuviste {score} aquí." },
  weakness: { en: "You scored {score} here; this is where practice pays off most.", es: "Obtuviste {score} aquí; es donde más rinde practicar." },
  handled: { en: "Objection handled", es: "Objeción bien manejada" },
  handledDesc: { en: "You acknowledged the concern before answering.", es: "Reconociste la preocupación antes de responder." },
  missed: { en: "Objection left open", es: "Objeción sin resolver" },
  missedDesc: { en: "The buyer raised a concern and the reply did not acknowledge it.", es: "El comprador planteó una preocupación y la respuesta no la reconoció." },
  close: { en: "Close attempt", es: "Intento de cierre" },
  closeDesc: { en: "You asked for a concrete next step.", es: "Pediste un siguiente paso concreto." },
  monologue: { en: "Long monologue", es: "Monólogo largo" },
  monologueDesc: { en: "A long stretch without a question; buyers tune out.", es: "Un tramo largo sin preguntas; el comprador desconecta." },
};

const SUGGESTIONS: Record<Skill, { tips: [string, string]; scenario: string }[]> = {
  discovery: [{ tips: ["Ask two open questions before presenting anything.", "Follow each answer with \"why is that important?\""], scenario: "A technical buyer who only shares details when asked good questions about their current setup." }],
  objectionHandling: [{ tips: ["Acknowledge first: \"That's a fair concern.\"", "Answer with a customer example, then check it landed."], scenario: "A skeptical buyer who challenges every claim and asks for proof." }],
  valueArticulation: [{ tips: ["Put a number on every benefit (hours, money, speed).", "Link each feature to a problem the buyer named."], scenario: "A budget-focused buyer who asks for the ROI before anything else." }],
  rapport: [{ tips: ["Open with a thank-you and a question about them.", "Use the buyer's words back to them."], scenario: "A guarded buyer who warms up only when they feel heard." }],
  closing: [{ tips: ["End with a dated next step, not \"I'll follow up\".", "Ask for the commitment once value is clear."], scenario: "A busy executive who will agree to a next step only if asked directly." }],
  listening: [{ tips: ["Keep your share of the talking under 60%.", "Summarise what you heard before you answer."], scenario: "A comparison shopper who drops hints about competitors that are easy to miss." }],
};

export function analyzePractice(session: TrainingCall, language: Language): TrainingAnalysis | null {
  const lines = (session.transcript ?? []) as TranscriptLine[];
  const isUser = (l: TranscriptLine) => (l.speaker ?? "user") === "user";
  const user = lines.filter(isUser);
  if (user.length < MIN_USER_LINES) return null;
  // Each line is read (normalised) once; every phrase list is then tested on that reading.
  const readings = new Map<TranscriptLine, string>();
  const read = (line: TranscriptLine) => {
    let normalized = readings.get(line);
    if (normalized === undefined) readings.set(line, (normalized = normalize(line.text)));
    return normalized;
  };
  const has = (line: TranscriptLine, phrases: string[]) => phrases.some((p) => hasNormalizedPhrase(read(line), p));

  // Objections and whether the salesperson's next line acknowledged them.
  const objectionOutcomes: Array<{ objection: TranscriptLine; reply?: TranscriptLine; handled: boolean }> = [];
  // The salesperson's next line after each line, found in one pass from the end.
  const nextUserLine: Array<TranscriptLine | undefined> = new Array(lines.length);
  for (let i = lines.length - 1, next: TranscriptLine | undefined; i >= 0; i--) {
    nextUserLine[i] = next;
    if (isUser(lines[i])) next = lines[i];
  }
  lines.forEach((line, i) => {
    if (isUser(line) || !findNormalizedSignal(read(line), [...OBJECTION_KINDS, "competitor"])) return;
    const reply = nextUserLine[i];
    objectionOutcomes.push({ objection: line, reply, handled: Boolean(reply && (has(reply, ACKNOWLEDGE) || has(reply, VALUE))) });
  });
  const handled = objectionOutcomes.filter((o) => o.handled).length;
  const userWords = user.reduce((n, l) => n + wordCount(l.text), 0);
  const allWords = lines.reduce((n, l) => n + wordCount(l.text), 0) || 1;
  const share = (userWords / allWords) * 100;

  const questions = user.filter((l) => isNormalizedQuestion(read(l)));
  const valueLines = user.filter((l) => has(l, VALUE) || /\d/.test(l.text));
  const rapportLines = user.filter((l) => has(l, RAPPORT));
  const closingLines = user.filter((l) => has(l, CLOSING));
  const acknowledgers = user.filter((l) => has(l, ACKNOWLEDGE));
  const acknowledgements = acknowledgers.length;

  const skillScores: Record<Skill, number> = {
    discovery: score(40 + 15 * questions.length),
    objectionHandling: score(objectionOutcomes.length ? 40 + (60 * handled) / objectionOutcomes.length : 60),
    valueArticulation: score(35 + 13 * valueLines.length),
    rapport: score(45 + 15 * rapportLines.length),
    closing: score(30 + 25 * closingLines.length),
    // Best between 35% and 60% of the talking; acknowledgements show listening too.
    listening: score(85 - Math.max(0, share - 60) * 1.5 - Math.max(0, 35 - share) + 5 * acknowledgements),
  };
  const overallScore = Math.round(SKILLS.reduce((sum, s) => sum + skillScores[s], 0) / SKILLS.length);
  const byScore = [...SKILLS].sort((a, b) => skillScores[b] - skillScores[a]);
  const label = (s: Skill) => say(SKILL_LABELS[s], language);
  const evidence: Record<Skill, TranscriptLine[]> = {
    discovery: questions,
    objectionHandling: objectionOutcomes.filter((o) => o.handled && o.reply).map((o) => o.reply!),
    valueArticulation: valueLines,
    rapport: rapportLines,
    closing: closingLines,
    listening: acknowledgers,
  };

  const strengths = byScore
    .filter((s) => skillScores[s] >= 60)
    .slice(0, 2)
    .map((s) => ({ area: label(s), description: say(T.strength, language, { score: skillScores[s] }), examples: evidence[s].slice(0, 2).map((l) => quote(l.text, 140)) }));
  const weakest = [...byScore].reverse().filter((s) => skillScores[s] < 75).slice(0, 2);
  const areasToImprove = weakest.map((s) => ({
    area: label(s),
    description: say(T.weakness, language, { score: skillScores[s] }),
    suggestions: [...SUGGESTIONS[s][0].tips],
  }));

  const keyMoments: TrainingAnalysis["keyMoments"] = [];
  for (const outcome of objectionOutcomes.slice(0, 3)) {
    keyMoments.push(
      outcome.handled
        ? { type: "strong", title: say(T.handled, language), description: say(T.handledDesc, language), quote: quote(outcome.reply!.text, 140) }
        : { type: "weak", title: say(T.missed, language), description: say(T.missedDesc, language), quote: quote(outcome.objection.text, 140) },
    );
  }
  if (closingLines[0]) keyMoments.push({ type: "strong", title: say(T.close, language), description: say(T.closeDesc, language), quote: quote(closingLines[0].text, 140) });
  const monologue = user.find((l) => wordCount(l.text) > LONG_MONOLOGUE_WORDS);
  if (monologue) keyMoments.push({ type: "weak", title: say(T.monologue, language), description: say(T.monologueDesc, language), quote: quote(monologue.text, 140) });

  const scenario = session.scenario as { type?: string; difficulty?: string };
  return {
    overallScore,
    summary: say(T.summary, language, {
      difficulty: scenario.difficulty ?? "medium",
      scenario: scenario.type ?? "custom",
      turns: user.length,
      best: label(byScore[0]),
      worst: label(byScore[byScore.length - 1]),
      score: overallScore,
    }),
    strengths,
    areasToImprove,
    keyMoments: keyMoments.slice(0, 5),
    skillScores,
    suggestedScenarios: (weakest.length ? weakest : byScore.slice(-1)).map((s) => SUGGESTIONS[s][0].scenario),
  };
}

function score(value: number): number {
  return Math.round(clamp(value, 0, 100));
}
