// "5m ago" that keeps up with the clock on its own: each tick only compares the words, so a
// list of cards is not drawn again, and a time is redrawn only when its words change.
import { useCallback, useSyncExternalStore } from "react";
import { formatRelativeTime } from "../common/format-relative-time";
import { clockTime, subscribeToClock } from "./relative-time-clock";

export function RelativeTime({ date }: { date: Date }) {
  const words = useCallback(() => formatRelativeTime(date, new Date(clockTime())), [date]);
  return <>{useSyncExternalStore(subscribeToClock, words)}</>;
}
