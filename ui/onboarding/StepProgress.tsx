// The row of numbered steps above the form: done steps ticked, the current one raised.
import { clsx } from "clsx";
import { Check } from "lucide-react";
import { STEP_COUNT, type Step } from "./onboarding-form";

export function StepProgress({ step }: { step: Step }) {
  return (
    <ol className="mb-6 flex items-center" aria-label={`${step} / ${STEP_COUNT}`}>
      {([1, 2, 3, 4] as Step[]).map((number) => (
        <li key={number} className="flex flex-1 items-center last:flex-none">
          <span
            aria-current={number === step ? "step" : undefined}
            className={clsx(
              "flex size-8 shrink-0 items-center justify-center rounded-full text-sm font-semibold transition-all duration-300",
              number === step && "scale-110 bg-primary text-primary-foreground shadow-md",
              number < step && "bg-primary/15 text-primary",
              number > step && "bg-muted text-muted-foreground",
            )}
          >
            {number < step ? <Check className="size-4" aria-hidden /> : number}
          </span>
          {number < STEP_COUNT && (
            <span className="mx-2 h-0.5 flex-1 overflow-hidden rounded bg-muted">
              <span className="block h-full bg-primary transition-[width] duration-300" style={{ width: number < step ? "100%" : "0%" }} />
            </span>
          )}
        </li>
      ))}
    </ol>
  );
}
