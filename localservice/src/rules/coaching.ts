// Live coaching: one piece of advice for the moment, from what the buyer said recently, the
// user's share of talk time and the goals reached so far.
import type { ProductContext } from "../domain/product-context.js";
import type { TranscriptLine } from "../domain/transcript.js";
import { type Language, say } from "./language.js";
import { BUYING_KINDS, OBJECTION_KINDS, type SignalKind, countBuyingAndObjections, countSignals, findSignal } from "./signals.js";
import { questionForGoal, reachedGoalIndexes } from "./goals.js";
import { quote, stemSet } from "./text.js";
import { type SpeakerMappingLike, splitSides, userSpeakerKeys } from "./transcript-view.js";
import { dealHealth } from "./deal-health.js";

export interface CoachingInput {
  transcript: TranscriptLine[];
  speakerMappings: SpeakerMappingLike[];
  goals: string[];
  productContext: ProductContext | null;
  talkTimePercentage: number;
  durationSeconds: number;
  language: Language;
}

export type CoachingType = "positive_reinforcement" | "strategic_nudge" | "corrective" | "phase_transition" | "momentum_update";

export interface LiveCoaching {
  message: string;
  context: string;
  talkTimeAdvice: string;
  callHealth: number;
  momentum: "positive" | "neutral" | "stalling";
  coachingType: CoachingType;
  suggestedQuestion: string;
  achievedGoals: number[];
}

const RECENT_LINES = 6;
const LONG_CALL_SECONDS = 15 * 60;

const T = {
  objection: {
    budgetObjection: { en: "Budget concern raised: acknowledge it, then tie the price to the cost of their problem.", es: "Surgió una objeción de presupuesto: reconócela y relaciona el precio con el coste de su problema." },
    hesitation: { en: "They are hesitating: ask what would need to be true for them to move ahead.", es: "Están dudando: pregunta qué tendría que pasar para seguir adelante." },
  },
  objectionQuestion: {
    budgetObjection: { en: "What would this problem cost you over the next year if nothing changes?", es: "¿Cuánto les costaría este problema el próximo año si nada cambia?" },
    hesitation: { en: "What is holding you back from deciding today?", es: "¿Qué les impide decidir hoy?" },
  },
  nudge: {
    pricing: { en: "They asked about price: anchor on the value they described before giving a number.", es: "Preguntaron por el precio: ancla el valor que describieron antes de dar una cifra." },
    timeline: { en: "They are talking timelines: confirm the date and what has to happen before it.", es: "Están hablando de plazos: confirma la fecha y qué debe pasar antes." },
    positive: { en: "Positive signal: ask what they liked most and build on it.", es: "Señal positiva: pregunta qué les gustó más y construye sobre eso." },
    intent: { en: "Buying intent: propose a concrete next step now.", es: "Intención de compra: propone ahora un siguiente paso concreto." },
  },
  nudgeQuestion: {
    pricing: { en: "Before we get to numbers, what would success look like for your team?", es: "Antes de hablar de cifras, ¿cómo sería el éxito para su equipo?" },
    timeline: { en: "What needs to happen on your side before that date?", es: "¿Qué tiene que pasar de su lado antes de esa fecha?" },
    positive: { en: "What part of this would make the biggest difference for you?", es: "¿Qué parte de esto marcaría la mayor diferencia para ustedes?" },
    intent: { en: "Shall we put a time in the calendar to get you started?", es: "¿Agendamos un momento para que puedan empezar?" },
  },
  talkingTooMuch: { en: "You're doing most of the talking: pause and ask an open question.", es: "Estás hablando la mayor parte del tiempo: haz una pausa y una pregunta abierta." },
  allGoals: { en: "Every goal is covered: move to next steps and agree on a date.", es: "Todos los objetivos cubiertos: pasa a los siguientes pasos y acuerda una fecha." },
  longCall: { en: "The call is running long: summarise what you heard and propose a next step.", es: "La llamada se alarga: resume lo que escuchaste y propone un siguiente paso." },
  goalsProgress: { en: "Nice work: {done} of {total} goals covered. Next up: {next}.", es: "Buen trabajo: {done} de {total} objetivos cubiertos. Siguiente: {next}." },
  keepGoing: { en: "Keep discovering: focus on {next}.", es: "Sigue descubriendo: céntrate en {next}." },
  keepGoingNoGoal: { en: "Keep the buyer talking: ask about their current process and what it costs them.", es: "Haz hablar al comprador: pregunta por su proceso actual y lo que les cuesta." },
  genericQuestion: { en: "What would success look like for you six months from now?", es: "¿Cómo sería el éxito para ustedes dentro de seis meses?" },
  context: { en: "Based on {buying} buying signal(s) and {objections} objection(s) so far.", es: "Según {buying} señal(es) de compra y {objections} objeción(es) hasta ahora." },
  contextQuote: { en: "They said: \"{quote}\"", es: "Dijeron: \"{quote}\"" },
  talkHigh: { en: "You're talking {p}% of the time. Aim for under 50%.", es: "Hablas el {p}% del tiempo. Intenta quedarte por debajo del 50%." },
  talkLow: { en: "You're talking {p}% of the time. Good listening; make sure you also share value.", es: "Hablas el {p}% del tiempo. Buena escucha; asegúrate de aportar valor también." },
  talkOk: { en: "Balanced conversation: you're talking {p}% of the time.", es: "Conversación equilibrada: hablas el {p}% del tiempo." },
  talkUnknown: { en: "Mark which speaker is you to see your share of the talking.", es: "Indica qué interlocutor eres tú para ver tu parte de la conversación." },
};

export function coachCall(input: CoachingInput): LiveCoaching {
  const { language: lang, goals } = input;
  const sides = splitSides(input.transcript, input.speakerMappings);
  const buyerTexts = sides.buyer.map((line) => line.text);
  const recentBuyer = sides.buyer.slice(-RECENT_LINES);
  const achievedGoals = reachedGoalIndexes(goals, stemSet(input.transcript.map((line) => line.text)));
  const openGoal = goals.find((_, i) => !achievedGoals.includes(i));

  const { buying, objections } = countBuyingAndObjections(buyerTexts);
  const recentBuying = countSignals(recentBuyer.map((l) => l.text), BUYING_KINDS);
  const recentObjections = countSignals(recentBuyer.map((l) => l.text), OBJECTION_KINDS);
  // The app's talk share is 0 when no speaker is marked as the user: then it is not known.
  const talkKnown = sides.knowsUser || userSpeakerKeys(input.speakerMappings).size > 0;
  const talk = talkKnown ? input.talkTimePercentage : undefined;

  const callHealth = dealHealth({
    lines: input.transcript.length,
    buyingSignals: buying,
    objections,
    goalShare: goals.length ? achievedGoals.length / goals.length : 0,
    talkShare: talk,
  });

  const momentum: LiveCoaching["momentum"] =
    recentBuying > recentObjections ? "positive" : recentObjections > recentBuying ? "stalling" : "neutral";

  let coachingType: CoachingType;
  let message: string;
  let suggestedQuestion = openGoal ? questionForGoal(openGoal, lang) : say(T.genericQuestion, lang);
  let trigger: TranscriptLine | undefined;

  const lastObjection = lastWith(recentBuyer, OBJECTION_KINDS);
  const lastBuying = lastWith(recentBuyer, BUYING_KINDS);
  if (lastObjection) {
    coachingType = "corrective";
    const kind = lastObjection.kind as "budgetObjection" | "hesitation";
    message = say(T.objection[kind], lang);
    suggestedQuestion = say(T.objectionQuestion[kind], lang);
    trigger = lastObjection.line;
  } else if (talk !== undefined && talk > 65) {
    coachingType = "corrective";
    message = say(T.talkingTooMuch, lang);
  } else if (lastBuying) {
    coachingType = "strategic_nudge";
    const kind = lastBuying.kind as "pricing" | "timeline" | "positive" | "intent";
    message = say(T.nudge[kind], lang);
    suggestedQuestion = say(T.nudgeQuestion[kind], lang);
    trigger = lastBuying.line;
  } else if (goals.length > 0 && achievedGoals.length === goals.length) {
    coachingType = "phase_transition";
    message = say(T.allGoals, lang);
    suggestedQuestion = say(T.nudgeQuestion.intent, lang);
  } else if (input.durationSeconds >= LONG_CALL_SECONDS) {
    coachingType = "phase_transition";
    message = say(T.longCall, lang);
  } else if (achievedGoals.length > 0) {
    coachingType = "positive_reinforcement";
    message = say(T.goalsProgress, lang, { done: achievedGoals.length, total: goals.length, next: openGoal ?? "" });
  } else {
    coachingType = "momentum_update";
    message = openGoal ? say(T.keepGoing, lang, { next: openGoal }) : say(T.keepGoingNoGoal, lang);
  }

  return {
    message,
    context: trigger ? say(T.contextQuote, lang, { quote: quote(trigger.text, 120) }) : say(T.context, lang, { buying, objections }),
    talkTimeAdvice:
      talk === undefined ? say(T.talkUnknown, lang) : say(talk > 65 ? T.talkHigh : talk < 35 ? T.talkLow : T.talkOk, lang, { p: Math.round(talk) }),
    callHealth,
    momentum,
    coachingType,
    suggestedQuestion,
    achievedGoals,
  };
}

function lastWith(lines: readonly TranscriptLine[], kinds: readonly SignalKind[]) {
  for (let i = lines.length - 1; i >= 0; i--) {
    const found = findSignal(lines[i].text, kinds);
    if (found) return { line: lines[i], kind: found.kind };
  }
  return undefined;
}
