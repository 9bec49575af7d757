// The scenarios, difficulties and skills as the practice screens show them. The English texts
// double as fallbacks when a text key is missing.
import { Briefcase, DollarSign, Scale, SlidersHorizontal, Target, Users, type LucideIcon } from "lucide-react";
import type { ScenarioType } from "../api/training";

export type Tone = "amber" | "blue" | "emerald" | "purple" | "rose" | "gray" | "cyan" | "red";

export interface ScenarioCard {
  type: ScenarioType;
  name: string;
  description: string;
  icon: LucideIcon;
  tone: Tone;
}

export const SCENARIO_CATALOG: readonly ScenarioCard[] = [
  { type: "skeptical", name: "Skeptical Buyer", description: "Needs proof for every claim. Challenges assumptions.", icon: Target, tone: "amber" },
  { type: "technical", name: "Technical Buyer", description: "Deep technical questions about architecture & security.", icon: SlidersHorizontal, tone: "blue" },
  { type: "budget", name: "Budget-Focused", description: "Cost-conscious. Wants ROI and pushes for discounts.", icon: DollarSign, tone: "emerald" },
  { type: "executive", name: "Busy Executive", description: "C-level with no time. Wants the bottom line fast.", icon: Briefcase, tone: "purple" },
  { type: "comparison", name: "Comparison Shopper", description: "Evaluating multiple vendors. Compares everything.", icon: Scale, tone: "rose" },
  { type: "custom", name: "Custom Scenario", description: "Define your own buyer persona and objections.", icon: Users, tone: "gray" },
];

/** The card of a scenario type, or undefined for a type the screens do not know. */
export function scenarioCard(type: string): ScenarioCard | undefined {
  return SCENARIO_CATALOG.find((card) => card.type === type);
}

export const UNKNOWN_SCENARIO_ICON = Users;

export interface SkillRow {
  key: string;
  labelKey: string;
  label: string;
  tone: Tone;
}

export const SKILLS: readonly SkillRow[] = [
  { key: "discovery", labelKey: "skills.discovery", label: "Discovery", tone: "blue" },
  { key: "objectionHandling", labelKey: "skills.objectionHandling", label: "Objection Handling", tone: "amber" },
  { key: "valueArticulation", labelKey: "skills.valueArticulation", label: "Value Articulation", tone: "emerald" },
  { key: "rapport", labelKey: "skills.rapport", label: "Rapport", tone: "purple" },
  { key: "closing", labelKey: "skills.closing", label: "Closing", tone: "rose" },
  { key: "listening", labelKey: "skills.listening", label: "Active Listening", tone: "cyan" },
];

export function skillRow(key: string): SkillRow | undefined {
  return SKILLS.find((skill) => skill.key === key);
}

// Practising against this buyer works the weakest skill.
const SCENARIO_FOR_WEAKNESS: Record<string, ScenarioType> = {
  objectionHandling: "skeptical",
  discovery: "technical",
  valueArticulation: "budget",
  closing: "executive",
  rapport: "comparison",
};

export function scenarioForWeakness(skill: string): ScenarioType {
  return Object.hasOwn(SCENARIO_FOR_WEAKNESS, skill) ? SCENARIO_FOR_WEAKNESS[skill] : "skeptical";
}

// Tailwind classes per tone, spelled out in full so the class scanner sees them.
export const TONE_CLASSES: Record<Tone, { tile: string; text: string; bar: string }> = {
  amber: { tile: "bg-amber-500/15 text-amber-600 dark:text-amber-400", text: "text-amber-600 dark:text-amber-400", bar: "bg-amber-500" },
  blue: { tile: "bg-blue-500/15 text-blue-600 dark:text-blue-400", text: "text-blue-600 dark:text-blue-400", bar: "bg-blue-500" },
  emerald: { tile: "bg-emerald-500/15 text-emerald-600 dark:text-emerald-400", text: "text-emerald-600 dark:text-emerald-400", bar: "bg-emerald-500" },
  purple: { tile: "bg-purple-500/15 text-purple-600 dark:text-purple-400", text: "text-purple-600 dark:text-purple-400", bar: "bg-purple-500" },
  rose: { tile: "bg-rose-500/15 text-rose-600 dark:text-rose-400", text: "text-rose-600 dark:text-rose-400", bar: "bg-rose-500" },
  gray: { tile: "bg-gray-500/15 text-gray-600 dark:text-gray-300", text: "text-gray-600 dark:text-gray-300", bar: "bg-gray-500" },
  cyan: { tile: "bg-cyan-500/15 text-cyan-600 dark:text-cyan-400", text: "text-cyan-600 dark:text-cyan-400", bar: "bg-cyan-500" },
  red: { tile: "bg-red-500/15 text-red-600 dark:text-red-400", text: "text-red-600 dark:text-red-400", bar: "bg-red-500" },
};
