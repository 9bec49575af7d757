import { DollarSign, ShieldAlert, Swords, UserCheck, X } from "lucide-react";
import clsx from "clsx";
import { motionVars } from "../common/motion/enter";
import type { SignalAlertType } from "./keyword-alerts";
import { fixedEnglish } from "../i18n/fixed-english";
import { useUiLanguage } from "../i18n/use-ui-language";
import { TONE_SOFT, TONE_TEXT, type Tone } from "./coaching-look";
import { liveCallText } from "./live-call-texts";

const LOOKS: Record<SignalAlertType, { label: string; tone: Tone; Icon: typeof DollarSign }> = {
  buying_signal: { label: "BUYING SIGNAL", tone: "emerald", Icon: DollarSign },
  objection: { label: "OBJECTION", tone: "amber", Icon: ShieldAlert },
  competitor: { label: "COMPETITOR", tone: "purple", Icon: Swords },
  decision_maker: { label: "DECISION MAKER", tone: "blue", Icon: UserCheck },
};

const ARRIVE = motionVars({ opacity: 0, x: -16, durationMs: 300 });

export function SignalAlertCard({ type, message, quote, onDismiss }: { type: SignalAlertType; message: string; quote: string; onDismiss: () => void }) {
  const { label, tone, Icon } = LOOKS[type];
  const language = useUiLanguage();
  return (
    <div
      role="status"
      data-testid="signal-alert"
      className={clsx("motion-enter flex items-start gap-3 rounded-xl border px-3 py-2", TONE_SOFT[tone])}
      style={ARRIVE}
    >
      <Icon className={clsx("mt-0.5 h-4 w-4 shrink-0", TONE_TEXT[tone])} aria-hidden />
      <div className="min-w-0 flex-1">
        <p className={clsx("text-[11px] font-semibold tracking-wider", TONE_TEXT[tone])}>{fixedEnglish(label)}</p>
        <p className="text-sm font-medium">{fixedEnglish(message)}</p>
        <p className="truncate text-xs text-muted-foreground">"{quote}"</p>
      </div>
      <button type="button" aria-label={liveCallText(language, "dismiss", message)} onClick={onDismiss} className="rounded p-1 text-muted-foreground hover:text-foreground">
        <X className="h-3.5 w-3.5" aria-hidden />
      </button>
    </div>
  );
}
