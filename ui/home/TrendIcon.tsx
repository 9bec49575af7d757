import { ArrowDown, ArrowUp, Minus } from "lucide-react";
import type { Trend } from "./dashboard-views";

/** Emerald when the change is good, amber when it is not; a muted dash when nothing changed. */
export function TrendIcon({ trend, upIsGood }: { trend: Trend; upIsGood: boolean }) {
  if (trend === "stable") return <Minus data-trend="stable" aria-hidden className="h-3.5 w-3.5 text-muted-foreground" />;
  const good = (trend === "up") === upIsGood;
  const Arrow = trend === "up" ? ArrowUp : ArrowDown;
  return (
    <Arrow
      data-trend={trend}
      data-good={good}
      aria-hidden
      className={`h-3.5 w-3.5 ${good ? "text-emerald-500" : "text-amber-500"}`}
    />
  );
}
