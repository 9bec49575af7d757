import { Minus, TrendingDown, TrendingUp } from "lucide-react";
import { useUiLanguage } from "../i18n/use-ui-language";
import { practiceText } from "./practice-texts";
import type { Trend } from "./progress-view";

/** An emerald arrow up, a red arrow down, or a flat grey mark. */
export function TrendMark({ trend }: { trend: Trend }) {
  const language = useUiLanguage();
  if (trend === "up") return <TrendingUp aria-label={practiceText(language, "trendUp")} className="h-3.5 w-3.5 text-emerald-500" />;
  if (trend === "down") return <TrendingDown aria-label={practiceText(language, "trendDown")} className="h-3.5 w-3.5 text-red-500" />;
  return <Minus aria-label={practiceText(language, "trendFlat")} className="h-3.5 w-3.5 text-muted-foreground" />;
}
