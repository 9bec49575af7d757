import { memo, useCallback, useState } from "react";
import { Check, ChevronDown, ChevronUp, FileText, ListTodo, MessageSquareText, X } from "lucide-react";
import clsx from "clsx";
import { useTranslation } from "react-i18next";
import type { PrepBrief } from "../api/ai";
import type { ActionItem, CallGoal } from "../api/call-types";
import type { CallController } from "../shell/call-controller";
import { useUiLanguage } from "../i18n/use-ui-language";
import { GoalsTracker } from "./GoalsTracker";
import { liveCallText } from "./live-call-texts";
import { objectionText } from "./server-answers";
import { useLiveTranscript } from "./live-transcript";
import { NumberInText } from "./NumberInText";
import { TranscriptLines } from "./TranscriptLines";

type Panel = "brief" | "actions" | "transcript";

function Toggle({ open, onClick, icon, children }: { open: boolean; onClick: () => void; icon: React.ReactNode; children: React.ReactNode }) {
  return (
    <button type="button" onClick={onClick} aria-expanded={open} className={clsx("flex items-center gap-1.5 rounded-lg px-2.5 py-1.5 text-sm hover:bg-muted", open && "bg-muted")}>
      {icon}
      {children}
      {open ? <ChevronUp className="h-3.5 w-3.5" aria-hidden /> : <ChevronDown className="h-3.5 w-3.5" aria-hidden />}
    </button>
  );
}

export interface BottomBarProps {
  goals: CallGoal[];
  actionItems: ActionItem[];
  controller: CallController;
  brief: PrepBrief | null;
}

/** The count of segments on the transcript toggle: it follows the transcript on its own, and a new count redraws its digits alone. */
function SegmentCount() {
  const { t } = useTranslation("call");
  const count = useLiveTranscript().entries.length;
  return <NumberInText text={t("bottomBar.segments", { count })} value={count} height="h-5" />;
}

const SHOWN_LINES = 10;

function TranscriptPanel() {
  const { t } = useTranslation("call");
  const { entries, speakerMappings, getSpeakerLabel } = useLiveTranscript();
  // The panel has one height from its first line on, whatever its lines, and contains its
  // layout and paint: a result lays out and repaints the panel, not the screen around it.
  return (
    <div className="h-48 overflow-y-auto border-t border-border px-4 py-3 [contain:strict]" data-testid="transcript-panel">
      {entries.length === 0 ? (
        <p className="text-sm text-muted-foreground">{t("bottomBar.transcriptPlaceholder")}</p>
      ) : (
        <TranscriptLines entries={entries} count={SHOWN_LINES} speakerMappings={speakerMappings} getSpeakerLabel={getSpeakerLabel} />
      )}
    </div>
  );
}

/** Drawn again only when its goals, action items or brief change; the transcript parts in it follow the transcript themselves. */
export const BottomBar = memo(function BottomBar({ goals, actionItems, controller, brief }: BottomBarProps) {
  const { t } = useTranslation("call");
  const language = useUiLanguage();
  const [open, setOpen] = useState<Record<Panel, boolean>>({ brief: false, actions: false, transcript: false });
  const [goalsOpen, setGoalsOpen] = useState(false);
  const [actionText, setActionText] = useState("");
  const toggleGoals = useCallback(() => setGoalsOpen((isOpen) => !isOpen), []);
  const flip = (panel: Panel) => setOpen((current) => ({ ...current, [panel]: !current[panel] }));
  const addAction = () => {
    const text = actionText.trim();
    if (!text) return;
    controller.addActionItem(text);
    setActionText("");
  };
  const objections = brief?.objectionsToPrepare.slice(0, 3) ?? [];
  const keyPoints = brief?.keyPoints.slice(0, 3) ?? [];

  return (
    <div className="border-t border-border bg-card/95" data-testid="bottom-bar">
      <div className="flex flex-wrap items-center gap-2 px-4 py-2">
        <GoalsTracker goals={goals} open={goalsOpen} onToggle={toggleGoals} />
        <span className="flex-1" />
        {brief && (
          <Toggle open={open.brief} onClick={() => flip("brief")} icon={<FileText className="h-4 w-4" aria-hidden />}>
            {t("bottomBar.prepBrief")}
          </Toggle>
        )}
        <Toggle open={open.actions} onClick={() => flip("actions")} icon={<ListTodo className="h-4 w-4" aria-hidden />}>
          {t("bottomBar.actions", { count: actionItems.length })}
        </Toggle>
        <Toggle open={open.transcript} onClick={() => flip("transcript")} icon={<MessageSquareText className="h-4 w-4" aria-hidden />}>
          <SegmentCount />
        </Toggle>
      </div>

      {brief && open.brief && (
        <div className="grid gap-4 border-t border-border px-4 py-3 text-sm sm:grid-cols-3">
          {keyPoints.length > 0 && (
            <div>
              <p className="mb-1 text-xs font-semibold uppercase tracking-wider text-muted-foreground">{t("bottomBar.keyPoints")}</p>
              <ul className="space-y-1">
                {keyPoints.map((point, index) => (
                  <li key={index} className="line-clamp-2">• {point}</li>
                ))}
              </ul>
            </div>
          )}
          {objections.length > 0 && (
            <div>
              <p className="mb-1 text-xs font-semibold uppercase tracking-wider text-muted-foreground">{t("bottomBar.watchFor")}</p>
              <ul className="space-y-1">
                {objections.map((objection, index) => (
                  <li key={index} className="line-clamp-2">{objectionText(objection)}</li>
                ))}
              </ul>
            </div>
          )}
          {brief.reminders.length > 0 && (
            <div>
              <p className="mb-1 text-xs font-semibold uppercase tracking-wider text-muted-foreground">{t("bottomBar.reminders")}</p>
              <div className="flex flex-wrap gap-1.5">
                {brief.reminders.map((reminder, index) => (
                  <span key={index} className="rounded-full border border-border bg-muted px-2 py-0.5 text-xs">{reminder}</span>
                ))}
              </div>
            </div>
          )}
        </div>
      )}

      {open.actions && (
        <div className="space-y-2 border-t border-border px-4 py-3" data-testid="action-items">
          {actionItems.length === 0 ? (
            <p className="text-sm text-muted-foreground">{t("bottomBar.noActionItems")}</p>
          ) : (
            <ul className="space-y-1">
              {actionItems.map((item) => (
                <li key={item.id} className="group flex items-center gap-2 text-sm">
                  <button
                    type="button"
                    role="checkbox"
                    aria-checked={item.completed}
                    aria-label={item.content}
                    onClick={() => controller.toggleActionItem(item.id)}
                    className={clsx("flex h-4 w-4 items-center justify-center rounded border", item.completed ? "border-primary bg-primary text-primary-foreground" : "border-border")}
                  >
                    {item.completed && <Check className="h-3 w-3" aria-hidden />}
                  </button>
                  <span className={clsx("flex-1 select-text", item.completed && "text-muted-foreground line-through")}>{item.content}</span>
                  <button type="button" aria-label={liveCallText(language, "remove", item.content)} onClick={() => controller.removeActionItem(item.id)} className="rounded p-0.5 text-muted-foreground hover:text-foreground">
                    <X className="h-3.5 w-3.5" aria-hidden />
                  </button>
                </li>
              ))}
            </ul>
          )}
          <div className="flex gap-2">
            <input
              value={actionText}
              onChange={(event) => setActionText(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === "Enter") addAction();
              }}
              placeholder={t("bottomBar.actionPlaceholder")}
              className="min-w-0 flex-1 rounded-lg border border-input bg-background px-3 py-1.5 text-sm outline-none focus:border-primary"
            />
            <button type="button" onClick={addAction} disabled={!actionText.trim()} className="rounded-lg bg-primary px-3 text-sm font-semibold text-primary-foreground disabled:opacity-40">
              {t("bottomBar.addAction")}
            </button>
          </div>
        </div>
      )}

      {open.transcript && <TranscriptPanel />}
    </div>
  );
});
