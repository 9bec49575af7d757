// "Improve with AI": gives a prompt a clear structure. A system prompt gets a role line and its
// sentences as a bullet list; output instructions become a numbered list under one heading.
// Improving an improved text changes nothing.
import type { Language } from "./language.js";

export interface ImproveRequest {
  text: string;
  type: "system_prompt" | "output_instructions";
  role: string;
  language: Language;
}

const T = {
  roleLine: { en: "You are {role}.", es: "Eres {role}." },
  defaultRole: { en: "a sales call assistant", es: "un asistente de llamadas de ventas" },
  jobHeading: { en: "Your job is to help the user:", es: "Tu trabajo es ayudar al usuario a:" },
  brevity: { en: "Keep every suggestion short and actionable.", es: "Mantén cada sugerencia breve y accionable." },
  outputHeading: { en: "After the call, provide:", es: "Después de la llamada, entrega:" },
};

const ROLE_START = /^(you are|eres|act as|actua como)\b/i;
const HEADING = /:\s*$/;
const LIST_ITEM = /^(?:[-*•]|\d+[.)])\s+/;

export function improvePrompt(request: ImproveRequest): string {
  return request.type === "system_prompt" ? improveSystemPrompt(request) : improveOutputInstructions(request);
}

function improveSystemPrompt({ text, role, language }: ImproveRequest): string {
  // The closing line is added again at the end, so an improved text improves to itself.
  const lines = text
    .split("\n")
    .map((l) => l.trim())
    .filter((l) => l !== T.brevity.en && l !== T.brevity.es);
  const out: string[] = [];
  const first = lines.find(Boolean) ?? "";
  if (!ROLE_START.test(first)) {
    const who = role.trim() ? article(role.trim(), language) : T.defaultRole[language];
    out.push(T.roleLine[language].replace("{role}", who), "");
  }
  let bullets: string[] = [];
  const flush = () => {
    if (!bullets.length) return;
    if (out.length && !HEADING.test(out[out.length - 1])) {
      if (out[out.length - 1] !== "") out.push("");
      out.push(T.jobHeading[language]);
    }
    out.push(...bullets.map((b) => `- ${b}`));
    bullets = [];
  };
  for (const line of lines) {
    if (!line) {
      flush();
      if (out.length && out[out.length - 1] !== "") out.push("");
    } else if (ROLE_START.test(line) || HEADING.test(line)) {
      flush();
      out.push(line);
    } else if (LIST_ITEM.test(line)) {
      bullets.push(capitalize(line.replace(LIST_ITEM, "")));
    } else {
      for (const sentence of line.split(/(?<=[.!?])\s+/).filter(Boolean)) bullets.push(capitalize(sentence));
    }
  }
  flush();
  while (out.length && out[out.length - 1] === "") out.pop();
  if (!out.some((l) => l.includes(T.brevity[language]))) out.push("", T.brevity[language]);
  return out.join("\n");
}

function improveOutputInstructions({ text, language }: ImproveRequest): string {
  const items: string[] = [];
  for (const raw of text.split("\n")) {
    const line = raw.trim();
    if (!line || HEADING.test(line)) continue;
    if (LIST_ITEM.test(line)) {
      items.push(capitalize(line.replace(LIST_ITEM, "").replace(/[.;]$/, "")));
      continue;
    }
    const afterColon = line.includes(":") ? line.slice(line.indexOf(":") + 1) : line;
    items.push(...afterColon.split(/[,;]|\band\b|\by\b/).map((s) => capitalize(s.trim().replace(/\.$/, ""))).filter(Boolean));
  }
  return [T.outputHeading[language], "", ...items.map((item, i) => `${i + 1}. ${item}`)].join("\n");
}

function capitalize(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

function article(role: string, language: Language): string {
  if (language === "es") return `un ${role}`;
  return /^[aeiou]/i.test(role) ? `an ${role}` : `a ${role}`;
}
