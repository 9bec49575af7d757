import type { Bilingual } from "./language.js";

export const SKILLS = ["discovery", "objectionHandling", "valueArticulation", "rapport", "closing", "listening"] as const;
export type Skill = (typeof SKILLS)[number];

export const SKILL_LABELS: Record<Skill, Bilingual> = {
  discovery: { en: "Discovery", es: "Descubrimiento" },
  objectionHandling: { en: "Objection Handling", es: "Manejo de objeciones" },
  valueArticulation: { en: "Value Articulation", es: "Comunicación de valor" },
  rapport: { en: "Rapport", es: "Rapport" },
  closing: { en: "Closing", es: "Cierre" },
  listening: { en: "Active Listening", es: "Escucha activa" },
};
