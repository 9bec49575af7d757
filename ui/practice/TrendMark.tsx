import { Minus, TrendingDown, TrendingUp } from "lucide-react";
import type { Trend } from "./progress-view";

/** An emerald arrow up, a red arrow down, or a flat grey mark. */
export function TrendMark({ trend }: { trend: Trend }) {
  if (trend === "up") return <TrendingUp aria-label="up" className="h-3.5 w-3.5 text-emerald-500" />;
  if (trend === "down") return <TrendingDown aria-label="down" className="h-3.5 w-3.5 text-red-500" />;
  return <Minus aria-label="flat" className="h-3.5 w-3.5 text-muted-foreground" />;
}
