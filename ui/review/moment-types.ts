// How the timeline draws each kind of key moment.
import { Calendar, CircleHelp, DollarSign, Lightbulb, ThumbsUp, TriangleAlert, Users, type LucideIcon } from "lucide-react";

export interface MomentStyle {
  icon: LucideIcon;
  /** Text colour of the icon and dot. */
  text: string;
  dot: string;
  tile: string;
}

const style = (icon: LucideIcon, text: string, dot: string, tile: string): MomentStyle => ({ icon, text, dot, tile });

export const MOMENT_STYLES: Record<string, MomentStyle> = {
  budget: style(DollarSign, "text-green-600 dark:text-green-400", "bg-green-500", "bg-green-500/15"),
  objection: style(TriangleAlert, "text-red-600 dark:text-red-400", "bg-red-500", "bg-red-500/15"),
  positive_signal: style(ThumbsUp, "text-blue-600 dark:text-blue-400", "bg-blue-500", "bg-blue-500/15"),
  question: style(CircleHelp, "text-purple-600 dark:text-purple-400", "bg-purple-500", "bg-purple-500/15"),
  decision_maker: style(Users, "text-amber-600 dark:text-amber-400", "bg-amber-500", "bg-amber-500/15"),
  next_step: style(Calendar, "text-primary", "bg-primary", "bg-primary/15"),
  insight: style(Lightbulb, "text-yellow-600 dark:text-yellow-400", "bg-yellow-500", "bg-yellow-500/15"),
};

const OTHER = style(Lightbulb, "text-muted-foreground", "bg-muted-foreground", "bg-muted");

export function momentStyle(type: string): MomentStyle {
  return Object.hasOwn(MOMENT_STYLES, type) ? MOMENT_STYLES[type] : OTHER;
}
