// The pre-call brief: an opening line, key points, objections to be ready for and reminders,
// from the product context, the goals, the call type and the meeting.
import type { ProductContext } from "../domain/product-context.js";
import { type Language, say } from "./language.js";

export interface MeetingContextInput {
  meetingTitle?: string;
  attendeeNames?: string[];
  attendeeCompany?: string;
  meetingDescription?: string;
}

export interface PrepBriefInput {
  productContext: ProductContext;
  goals: string[];
  callType: "discovery" | "demo" | "negotiation" | "follow-up" | null;
  meetingContext: MeetingContextInput | null;
  language: Language;
}

export interface PrepBrief {
  suggestedOpening: string;
  keyPoints: string[];
  objectionsToPrepare: Array<{ objection: string; response: string }>;
  reminders: string[];
}

const T = {
  openingNamed: { en: "Hi {name}, thanks for making the time. Before I share how {company} helps, what prompted you to take this call?", es: "Hola {name}, gracias por tu tiempo. Antes de contarte cómo ayuda {company}, ¿qué te llevó a aceptar esta llamada?" },
  openingCompany: { en: "Thanks for making the time today. I'd love to hear what's going on at {buyer} before I share how {company} helps.", es: "Gracias por tu tiempo hoy. Me encantaría saber qué está pasando en {buyer} antes de contarte cómo ayuda {company}." },
  opening: { en: "Thanks for making the time today. What would make this call a great use of your time?", es: "Gracias por tu tiempo hoy. ¿Qué haría que esta llamada valiera la pena para ti?" },
  lead: { en: "Lead with: {value}", es: "Empieza por: {value}" },
  product: { en: "Explain {product} in one sentence, in their words", es: "Explica {product} en una frase, con sus palabras" },
  pricing: { en: "Pricing is {pricing}: anchor on value before naming it", es: "El precio es {pricing}: ancla el valor antes de decirlo" },
  agenda: { en: "Agenda: {agenda}", es: "Agenda: {agenda}" },
  callType: {
    discovery: { en: "Discovery: ask more than you tell; find the pain, the budget and who decides", es: "Descubrimiento: pregunta más de lo que cuentas; encuentra el dolor, el presupuesto y quién decide" },
    demo: { en: "Demo: tie every feature you show to a problem they named", es: "Demo: vincula cada función que muestres a un problema que hayan mencionado" },
    negotiation: { en: "Negotiation: know your walk-away point and trade, never give", es: "Negociación: conoce tu límite e intercambia, nunca regales" },
    "follow-up": { en: "Follow-up: recap what was agreed last time and what changed", es: "Seguimiento: resume lo acordado la última vez y qué ha cambiado" },
  },
  competitorObjection: { en: "Why not {competitor}?", es: "¿Por qué no {competitor}?" },
  competitorResponse: { en: "Ask what they like about {competitor}, then show where {product} does better for their case.", es: "Pregunta qué les gusta de {competitor} y muestra dónde {product} encaja mejor en su caso." },
  priceObjection: { en: "That's more than we planned to spend.", es: "Es más de lo que pensábamos gastar." },
  priceResponse: { en: "Compare the price with the cost of the problem, and offer a smaller start if needed.", es: "Compara el precio con el coste del problema y ofrece empezar en pequeño si hace falta." },
  statusQuo: { en: "We're fine with how we do it today.", es: "Estamos bien con cómo lo hacemos hoy." },
  statusQuoResponse: { en: "Ask what the current way costs them each month in time or money.", es: "Pregunta cuánto les cuesta cada mes la forma actual en tiempo o dinero." },
  discountObjection: { en: "Can you do a better price?", es: "¿Pueden mejorar el precio?" },
  discountResponse: { en: "Trade any discount for something: a longer term, a case study or a faster signature.", es: "Cambia cualquier descuento por algo: más plazo, un caso de éxito o una firma más rápida." },
  timingObjection: { en: "Now isn't a good time.", es: "Ahora no es buen momento." },
  timingResponse: { en: "Ask what would change by then and what waiting costs them.", es: "Pregunta qué cambiaría para entonces y cuánto les cuesta esperar." },
  goal: { en: "Goal: {goal}", es: "Objetivo: {goal}" },
  attendees: { en: "Attendees: {names}", es: "Asistentes: {names}" },
  nextStep: { en: "Agree on a dated next step before you hang up", es: "Acuerda un siguiente paso con fecha antes de colgar" },
};

export function buildPrepBrief(input: PrepBriefInput): PrepBrief {
  const lang = input.language;
  const context = input.productContext;
  const company = context.company ?? "";
  const product = context.product ?? "";
  const meeting = input.meetingContext;
  const firstName = meeting?.attendeeNames?.find((n) => n.trim())?.trim().split(/\s+/)[0];

  const suggestedOpening = firstName
    ? say(T.openingNamed, lang, { name: firstName, company })
    : meeting?.attendeeCompany
      ? say(T.openingCompany, lang, { buyer: meeting.attendeeCompany, company })
      : say(T.opening, lang);

  const keyPoints: string[] = [];
  if (input.callType) keyPoints.push(say(T.callType[input.callType], lang));
  for (const value of (context.valueProps ?? []).filter((v) => v.trim()).slice(0, 3)) keyPoints.push(say(T.lead, lang, { value: value.trim() }));
  if (keyPoints.length < 3) keyPoints.push(say(T.product, lang, { product }));
  if (context.pricing?.trim()) keyPoints.push(say(T.pricing, lang, { pricing: context.pricing.trim() }));
  const agenda = meeting?.meetingDescription?.split(/(?<=[.!?])\s|\n/)[0]?.trim();
  if (agenda) keyPoints.push(say(T.agenda, lang, { agenda }));

  const objectionsToPrepare: PrepBrief["objectionsToPrepare"] = [];
  for (const competitor of (context.competitors ?? []).filter((c) => c.trim()).slice(0, 2)) {
    objectionsToPrepare.push({
      objection: say(T.competitorObjection, lang, { competitor: competitor.trim() }),
      response: say(T.competitorResponse, lang, { competitor: competitor.trim(), product }),
    });
  }
  if (input.callType === "negotiation") objectionsToPrepare.push({ objection: say(T.discountObjection, lang), response: say(T.discountResponse, lang) });
  if (context.pricing?.trim()) objectionsToPrepare.push({ objection: say(T.priceObjection, lang), response: say(T.priceResponse, lang) });
  objectionsToPrepare.push({ objection: say(T.statusQuo, lang), response: say(T.statusQuoResponse, lang) });
  if (objectionsToPrepare.length < 3) objectionsToPrepare.push({ objection: say(T.timingObjection, lang), response: say(T.timingResponse, lang) });

  const reminders = input.goals.filter((g) => g.trim()).slice(0, 3).map((goal) => say(T.goal, lang, { goal: goal.trim() }));
  const names = (meeting?.attendeeNames ?? []).filter((n) => n.trim());
  if (names.length) reminders.push(say(T.attendees, lang, { names: names.join(", ") }));
  reminders.push(say(T.nextStep, lang));

  return { suggestedOpening, keyPoints, objectionsToPrepare: objectionsToPrepare.slice(0, 4), reminders };
}
