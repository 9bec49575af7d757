// Assistant chat answers in the app's Markdown subset ("## ", "### ", "- ", "1. ", **bold**,
// `code`), chosen by the topic of the question and built from the user's own calls.
import type { ProductContext } from "../domain/product-context.js";
import type { TranscriptLine } from "../domain/transcript.js";
import type { CallRecord } from "../domain/call-record.js";
import { type Language } from "./language.js";
import { BUYING_KINDS, OBJECTION_KINDS, type SignalKind, findSignal } from "./signals.js";
import { hasPhrase, isQuestion, normalize, quote } from "./text.js";

const FEATURE_WORDS = /\b(can it|does it (support|work|have|integrate|connect)|do you (support|have|offer)|integrat\w*|features?|se puede|integra\w*|funcionalidad\w*)/;

export type ChatTopic = "qualification" | "objections" | "signals" | "nextSteps" | "features" | "bestCalls" | "strategy" | "overview";

const TOPIC_WORDS: Array<[ChatTopic, string[]]> = [
  ["qualification", ["bant", "qualified", "qualify", "qualification", "lead", "calificado", "cualificado"]],
  ["objections", ["objection", "objections", "objeciones", "objecion", "not buying", "no compran"]],
  ["signals", ["buying signal", "buying signals", "signals", "interest", "senales", "interes"]],
  ["nextSteps", ["next step", "next steps", "follow up", "follow-up", "siguiente paso", "siguientes pasos"]],
  ["features", ["feature", "features", "build", "ask for", "funcionalidad", "funciones", "construir"]],
  ["bestCalls", ["best", "health", "mejor", "mejores", "salud"]],
  ["strategy", ["strategy", "estrategia", "should i", "deberia"]],
];

export function chatTopic(question: string): ChatTopic {
  for (const [topic, phrases] of TOPIC_WORDS) if (phrases.some((p) => hasPhrase(question, p))) return topic;
  return "overview";
}

export function questionLanguage(question: string): Language {
  const q = normalize(question);
  return /[¿¡ñ]/.test(question) || /\b(que|como|cual|cuales|por que|llamada|llamadas|deberia|mis|objeciones)\b/.test(q) ? "es" : "en";
}

export interface ChatInput {
  question: string;
  mode: "call" | "dashboard";
  call: CallRecord | null;
  calls: CallRecord[];
  productContext: ProductContext | null;
}

type Found = { text: string; call: CallRecord; kind: SignalKind };

export function answerChat(input: ChatInput): string {
  const lang = questionLanguage(input.question);
  const es = lang === "es";
  const calls = input.mode === "call" && input.call ? [input.call] : input.calls;
  const scope = input.mode === "call" ? (es ? "esta llamada" : "this call") : es ? `tus ${calls.length} llamadas` : `your ${calls.length} calls`;
  const lines = calls.flatMap((call) => ((call.transcript ?? []) as TranscriptLine[]).map((line) => ({ text: line.text, call })));
  const find = (kinds: readonly SignalKind[]): Found[] =>
    lines.flatMap(({ text, call }) => {
      const found = findSignal(text, kinds);
      return found ? [{ text, call, kind: found.kind }] : [];
    });
  const cite = (f: Found) => (input.mode === "dashboard" ? ` (${f.call.title || (es ? "Llamada sin título" : "Untitled Call")})` : "");

  if (lines.length === 0) {
    return es
      ? `## Aún no hay datos — ${scope}\nNo hay transcripción guardada en ${scope}. Graba una llamada y vuelve a preguntar.`
      : `## Nothing to go on yet — ${scope}\nThere is no saved transcript in ${scope}. Record a call and ask again.`;
  }

  const topic = chatTopic(input.question);
  const out: string[] = [];
  switch (topic) {
    case "qualification": {
      const criteria: Array<[string, SignalKind[]]> = [
        ["Budget", ["pricing", "budgetObjection"]],
        ["Authority", ["decisionMaker"]],
        ["Need", ["painPoint"]],
        ["Timeline", ["timeline"]],
      ];
      const health = input.call?.dealHealth;
      out.push(es ? `## Calificación BANT — ${scope}` : `## BANT qualification — ${scope}`);
      criteria.forEach(([name, kinds], i) => {
        const hit = find(kinds)[0];
        out.push(`${i + 1}. **${name}**: ${hit ? `"${quote(hit.text, 100)}"` : es ? "no se habló; pregúntalo en la próxima llamada" : "not discussed; ask about it next time"}`);
      });
      const covered = criteria.filter(([, kinds]) => find(kinds).length > 0).length;
      out.push("", es ? `Cubre **${covered} de 4** criterios.` : `Covers **${covered} of 4** criteria.`);
      if (typeof health === "number") out.push(es ? `Salud del acuerdo: \`${health}/100\`.` : `Deal health: \`${health}/100\`.`);
      break;
    }
    case "objections":
    case "signals": {
      const kinds = topic === "objections" ? [...OBJECTION_KINDS, "competitor" as SignalKind] : BUYING_KINDS;
      const found = find(kinds);
      out.push(
        topic === "objections"
          ? es ? `## Objeciones — ${found.length} en ${scope}` : `## Objections — ${found.length} in ${scope}`
          : es ? `## Señales de compra — ${found.length} en ${scope}` : `## Buying signals — ${found.length} in ${scope}`,
      );
      if (!found.length) out.push(es ? "No encontré ninguna." : "I found none.");
      for (const f of found.slice(0, 6)) out.push(`- "${quote(f.text, 120)}"${cite(f)}`);
      if (topic === "objections" && found.length) {
        out.push("", es ? "### Cómo responder" : "### How to respond");
        out.push(es ? "- Reconoce la objeción antes de responder" : "- Acknowledge the objection before answering");
        out.push(es ? "- Pregunta qué hay detrás y cuantifica el coste del problema" : "- Ask what is behind it and put a number on the cost of the problem");
      }
      break;
    }
    case "nextSteps": {
      const steps = find(["nextStep"]);
      const open = calls.flatMap((c) => (c.actionItems ?? []).filter((a) => a.completed !== true).map((a) => String(a.content ?? "")));
      out.push(es ? `## Siguientes pasos — ${scope}` : `## Next steps — ${scope}`);
      for (const s of steps.slice(0, 3)) out.push(`- ${es ? "Acordado" : "Agreed"}: "${quote(s.text, 100)}"${cite(s)}`);
      open.slice(0, 5).forEach((item, i) => out.push(`${i + 1}. ${item}`));
      if (!steps.length && !open.length) out.push(es ? "- Propón una reunión de seguimiento con fecha concreta" : "- Propose a follow-up meeting with a concrete date");
      break;
    }
    case "features": {
      // A feature request names a capability and asks for it (a question, a wish or a need).
      const asks = lines.filter(
        ({ text }) =>
          FEATURE_WORDS.test(normalize(text)) && (isQuestion(text) || /\b(wish|would be great|need|must|ojala|necesit\w*)/.test(normalize(text))),
      );
      out.push(es ? `## Lo que piden los clientes — ${scope}` : `## What prospects ask for — ${scope}`);
      if (!asks.length) out.push(es ? "No encontré peticiones de funciones." : "I found no feature requests.");
      for (const a of asks.slice(0, 6)) out.push(`- "${quote(a.text, 120)}"${input.mode === "dashboard" ? ` (${a.call.title})` : ""}`);
      break;
    }
    case "bestCalls": {
      const ranked = [...calls].sort((a, b) => (Number(b.dealHealth) || 0) - (Number(a.dealHealth) || 0)).slice(0, 5);
      out.push(es ? `## Llamadas con mejor salud — ${scope}` : `## Calls with the best deal health — ${scope}`);
      ranked.forEach((c, i) => out.push(`${i + 1}. **${c.title || "Untitled Call"}**: \`${Number(c.dealHealth) || 50}/100\``));
      break;
    }
    case "strategy":
    case "overview": {
      const buying = find(BUYING_KINDS).length;
      const objections = find(OBJECTION_KINDS).length;
      out.push(es ? `## Resumen — ${scope}` : `## Overview — ${scope}`);
      out.push(es ? `- **${buying}** señales de compra y **${objections}** objeciones` : `- **${buying}** buying signals and **${objections}** objections`);
      const overview = input.call ? String((input.call.summary as { overview?: string } | null)?.overview ?? "") : "";
      if (overview) out.push(`- ${overview}`);
      out.push("", es ? "### Recomendación" : "### Recommendation");
      out.push(
        objections > buying
          ? es ? "- Dedica más tiempo a descubrir el dolor antes de presentar el precio" : "- Spend more time on discovery before pricing comes up"
          : es ? "- Hay interés: cierra cada llamada con un siguiente paso con fecha" : "- Interest is there: end every call with a dated next step",
      );
      if (input.productContext?.product) out.push(es ? `- Relaciona \`${input.productContext.product}\` con el problema que nombraron` : `- Tie \`${input.productContext.product}\` to the problem they named`);
      break;
    }
  }
  return out.join("\n");
}
