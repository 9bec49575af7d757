// The lead rating and the four criteria read from the deal health.
import { useTranslation } from "react-i18next";
import clsx from "clsx";
import { CRITERIA, LEAD_RATINGS, leadRating } from "./lead-qualification";

export function LeadQualificationCard({ health }: { health: number }) {
  const { t } = useTranslation("call");
  const rating = LEAD_RATINGS[leadRating(health)];
  return (
    <section className="rounded-2xl border border-border bg-card p-5" data-testid="lead-qualification">
      <h2 className="mb-3 text-sm font-semibold">{t("leadQualification.title")}</h2>
      <div className={clsx("mb-3 flex items-baseline justify-between", rating.colour)}>
        <span className="text-base font-semibold">{t(rating.key)}</span>
        <span className="text-sm font-medium tabular-nums">{Math.round(health)}/100</span>
      </div>
      <ul className="grid grid-cols-2 gap-2">
        {CRITERIA.map((criterion) => {
          const lit = health >= criterion.threshold;
          return (
            <li
              key={criterion.id}
              data-lit={lit}
              className={clsx(
                "flex items-center gap-2 rounded-lg border px-2.5 py-2 text-xs font-medium",
                lit
                  ? "border-emerald-500/30 bg-emerald-500/10 text-emerald-700 dark:text-emerald-300"
                  : "border-border bg-muted/40 text-muted-foreground opacity-70",
              )}
            >
              <span aria-hidden>{criterion.mark}</span>
              {t(`leadQualification.${criterion.id}`)}
            </li>
          );
        })}
      </ul>
      <p className="mt-3 text-xs text-muted-foreground">{t("leadQualification.chatHint")}</p>
    </section>
  );
}
