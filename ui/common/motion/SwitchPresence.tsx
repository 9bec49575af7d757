// One of several views in a slot, switched with an exit and an enter effect: the leaving view
// keeps what it was rendered for until its exit has played, then the new one enters (one after
// the other, never both at once).
import { useEffect, useState, type AnimationEvent, type ReactNode } from "react";
import { enterClass, exitClass, motionVars, type EnterFrom } from "./enter";
import { useReducedMotion } from "./reduced-motion";

interface SwitchPresenceProps<T> {
  value: T;
  /** Views with the same key are the same view: no effect when only other details change. */
  keyOf: (value: T) => string;
  render: (value: T) => ReactNode;
  enter: EnterFrom;
  exit: EnterFrom;
  className?: string;
  /** Whether the first view plays its enter effect. */
  animateInitial?: boolean;
}

export function SwitchPresence<T>({ value, keyOf, render, enter, exit, className, animateInitial = false }: SwitchPresenceProps<T>) {
  const reduced = useReducedMotion();
  const [shown, setShown] = useState({ value, animate: animateInitial });
  const [exitedKey, setExitedKey] = useState<string | null>(null);
  const shownKey = keyOf(shown.value);
  const leaving = keyOf(value) !== shownKey;

  if (!leaving && shown.value !== value) setShown({ value, animate: shown.animate });
  if (leaving && exitedKey === shownKey) {
    setShown({ value, animate: true });
    setExitedKey(null);
  }

  useEffect(() => {
    if (!leaving) return;
    const timer = window.setTimeout(() => setExitedKey(shownKey), reduced ? 0 : exit.durationMs + (exit.delayMs ?? 0));
    return () => window.clearTimeout(timer);
  }, [leaving, shownKey, reduced, exit.durationMs, exit.delayMs]);

  const onAnimationEnd = (event: AnimationEvent) => {
    if (leaving && event.target === event.currentTarget) setExitedKey(shownKey);
  };

  const effect = leaving ? exitClass : shown.animate ? enterClass : "";
  return (
    <div key={shownKey} className={[effect, className].filter(Boolean).join(" ")} style={effect ? motionVars(leaving ? exit : enter) : undefined} onAnimationEnd={onAnimationEnd}>
      {render(leaving ? shown.value : value)}
    </div>
  );
}
