// The right column of a scored session: the skill breakdown and the suggested next scenarios.
import { EASE_OUT, motionVars } from "../common/motion/enter";
import { Play } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { TrainingAnalysis } from "../api/training";
import { suggestionContext } from "./practice-url";
import { clampScore } from "./progress-view";
import { TONE_CLASSES, skillRow } from "./scenario-catalog";

interface SessionSidePanelProps {
  analysis: TrainingAnalysis;
  onSuggestion(customContext: string): void;
}

const SKILL_FILL = motionVars({ durationMs: 800, delayMs: 200, ease: EASE_OUT });

export function SessionSidePanel({ analysis, onSuggestion }: SessionSidePanelProps) {
  const { t } = useTranslation("training");
  const skills = Object.entries(analysis.skillScores ?? {}).flatMap(([key, score]) => {
    const row = skillRow(key);
    return row && typeof score === "number" ? [{ ...row, score: Math.round(clampScore(score)) }] : [];
  });
  const suggestions = analysis.suggestedScenarios ?? [];
  return (
    <div className="space-y-6">
      <section className="rounded-2xl border border-border bg-card p-5 shadow-sm">
        <h2 className="mb-4 font-semibold">{t("detail.skillBreakdown")}</h2>
        <ul className="space-y-3">
          {skills.map((skill) => (
            <li key={skill.key}>
              <div className="mb-1 flex justify-between text-sm">
                <span>{t(skill.labelKey)}</span>
                <span className="font-medium tabular-nums">{skill.score}</span>
              </div>
              <div className="h-2 overflow-hidden rounded-full bg-muted">
                <div
                  className={`motion-fill-width h-full rounded-full ${TONE_CLASSES[skill.tone].bar}`}
                  style={{ ...SKILL_FILL, width: `${skill.score}%` }}
                />
              </div>
            </li>
          ))}
        </ul>
      </section>

      {suggestions.length > 0 && (
        <section className="rounded-2xl border border-border bg-card p-5 shadow-sm">
          <h2 className="mb-3 font-semibold">{t("detail.nextSteps")}</h2>
          <div className="space-y-2">
            {suggestions.map((suggestion, index) => (
              <button
                key={index}
                type="button"
                onClick={() => onSuggestion(suggestionContext(suggestion))}
                className="flex w-full items-start gap-2 rounded-xl border border-border p-3 text-left text-sm transition hover:border-primary/60 hover:bg-primary/5"
              >
                <Play className="mt-0.5 h-4 w-4 shrink-0 text-primary" />
                <span>{suggestion}</span>
              </button>
            ))}
          </div>
        </section>
      )}
    </div>
  );
}
