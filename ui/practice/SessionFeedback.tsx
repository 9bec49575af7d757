// The left column of a scored session: score and summary, strengths, areas to improve, key
// moments and the full transcript.
import { AlertTriangle, Lightbulb, Quote, TrendingDown, TrendingUp } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { TranscriptEntry } from "../api/call-types";
import type { TrainingAnalysis } from "../api/training";
import { ScoreRing } from "./ScoreRing";

const card = "rounded-2xl border border-border bg-card p-5 shadow-sm";

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className={card}>
      <h2 className="mb-4 font-semibold">{title}</h2>
      {children}
    </section>
  );
}

const MOMENT_STYLES = {
  strong: { box: "border-emerald-500/40 bg-emerald-500/5", icon: TrendingUp, tint: "text-emerald-500" },
  weak: { box: "border-red-500/40 bg-red-500/5", icon: TrendingDown, tint: "text-red-500" },
  other: { box: "border-amber-500/40 bg-amber-500/5", icon: AlertTriangle, tint: "text-amber-500" },
};

export function SessionFeedback({ analysis, transcript }: { analysis: TrainingAnalysis; transcript: readonly TranscriptEntry[] }) {
  const { t } = useTranslation("training");
  const strengths = analysis.strengths ?? [];
  const improvements = analysis.areasToImprove ?? [];
  const moments = analysis.keyMoments ?? [];
  return (
    <>
      <section className={`${card} flex flex-col items-center gap-5 sm:flex-row sm:items-start`}>
        <ScoreRing score={analysis.overallScore} />
        <div>
          <h2 className="mb-2 font-semibold">{t("detail.summary")}</h2>
          <p className="select-text text-sm leading-relaxed text-muted-foreground">{analysis.summary}</p>
        </div>
      </section>

      {strengths.length > 0 && (
        <Section title={t("detail.strengths")}>
          <ul className="space-y-4">
            {strengths.map((strength, index) => (
              <li key={index}>
                <h3 className="font-medium text-emerald-600 dark:text-emerald-400">{strength.area}</h3>
                <p className="text-sm text-muted-foreground">{strength.description}</p>
                {(strength.examples ?? []).map((example, exampleIndex) => (
                  <p key={exampleIndex} className="mt-1 flex gap-1.5 text-sm italic">
                    <Quote className="mt-0.5 h-3.5 w-3.5 shrink-0 text-muted-foreground" />
                    <span>"{example}"</span>
                  </p>
                ))}
              </li>
            ))}
          </ul>
        </Section>
      )}

      {improvements.length > 0 && (
        <Section title={t("detail.areasToImprove")}>
          <ul className="space-y-4">
            {improvements.map((area, index) => (
              <li key={index}>
                <h3 className="font-medium text-amber-600 dark:text-amber-400">{area.area}</h3>
                <p className="text-sm text-muted-foreground">{area.description}</p>
                {(area.suggestions ?? []).length > 0 && (
                  <div className="mt-2 rounded-xl bg-muted/60 p-3">
                    <p className="mb-1 text-xs font-medium">{t("detail.suggestions")}</p>
                    {area.suggestions.map((suggestion, suggestionIndex) => (
                      <p key={suggestionIndex} className="flex gap-1.5 text-sm">
                        <Lightbulb className="mt-0.5 h-3.5 w-3.5 shrink-0 text-amber-500" />
                        <span>{suggestion}</span>
                      </p>
                    ))}
                  </div>
                )}
              </li>
            ))}
          </ul>
        </Section>
      )}

      {moments.length > 0 && (
        <Section title={t("detail.keyMoments")}>
          <ul className="space-y-3">
            {moments.map((moment, index) => {
              const style = moment.type === "strong" ? MOMENT_STYLES.strong : moment.type === "weak" ? MOMENT_STYLES.weak : MOMENT_STYLES.other;
              const Icon = style.icon;
              return (
                <li key={index} className={`flex gap-3 rounded-xl border p-3 ${style.box}`} data-moment={moment.type}>
                  <Icon className={`mt-0.5 h-4 w-4 shrink-0 ${style.tint}`} />
                  <div>
                    <p className="text-sm font-medium">{moment.title}</p>
                    <p className="text-sm text-muted-foreground">{moment.description}</p>
                    {moment.quote && <p className="mt-1 text-sm italic">"{moment.quote}"</p>}
                  </div>
                </li>
              );
            })}
          </ul>
        </Section>
      )}

      {transcript.length > 0 && (
        <Section title={t("detail.transcript")}>
          <ol className="max-h-96 space-y-2 overflow-y-auto pr-1">
            {transcript.map((entry) => {
              const mine = entry.speaker === "user";
              return (
                <li key={entry.id} className={`select-text rounded-xl p-3 text-sm ${mine ? "ml-10 bg-primary/10" : "mr-10 bg-muted"}`}>
                  <span className={`mb-0.5 block text-xs font-semibold ${mine ? "text-primary" : "text-blue-600 dark:text-blue-400"}`}>
                    {mine ? t("detail.you") : t("detail.buyer")}
                  </span>
                  {entry.text}
                </li>
              );
            })}
          </ol>
        </Section>
      )}
    </>
  );
}
