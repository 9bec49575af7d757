// A saved call as a Markdown document: what "Export as Markdown" writes to disk and copies.
import type { CallRecord } from "../api/calls";
import { formatDuration } from "../common/format-duration";
import { dealHealthOf, startedAtOf } from "./call-list";
import { clampPercent, minutesSeconds, segmentSeconds } from "./lead-qualification";

export interface ExportTexts {
  untitled: string;
  date: string;
  duration: string;
  outcome: string;
  /** The outcome label for this call's health ("Strong", "Moderate", "At Risk"). */
  outcomeLabel: string;
  goals: string;
  summary: string;
  keyMoments: string;
  actionItems: string;
  transcript: string;
}

// Titles and other one-line fields must not break the document's structure.
const oneLine = (text: string) => text.replace(/\s*[\r\n]+\s*/g, " ").trim();

export function callToMarkdown(call: CallRecord, texts: ExportTexts, language: string): string {
  const lines: string[] = [];
  const started = startedAtOf(call);
  const health = clampPercent(dealHealthOf(call));
  const goals = Array.isArray(call.goals) ? call.goals : [];
  const items = Array.isArray(call.actionItems) ? call.actionItems : [];
  const moments = call.summary?.keyMoments ?? [];
  const transcript = Array.isArray(call.transcript) ? call.transcript : [];
  const summary = call.summary?.customOutput || call.summary?.overview || "";

  lines.push(`# ${oneLine(call.title || texts.untitled)}`, "");
  const date = started
    ? `${started.toLocaleDateString(language, { dateStyle: "full" })}, ${started.toLocaleTimeString(language, { hour: "2-digit", minute: "2-digit" })}`
    : "—";
  lines.push(`- **${texts.date}:** ${date}`);
  lines.push(`- **${texts.duration}:** ${formatDuration(call.duration ?? 0)}`);
  lines.push(`- **${texts.outcome}:** ${Math.round(health)}% (${texts.outcomeLabel})`);
  if (goals.length > 0) lines.push(`- **${texts.goals}:** ${goals.filter((goal) => goal.completed).length}/${goals.length}`);

  if (summary) {
    const heading = call.summary?.customOutput ? oneLine(call.summary.agentRole || texts.summary) : texts.summary;
    lines.push("", `## ${heading}`, "", summary.trim());
  }
  if (moments.length > 0) {
    lines.push("", `## ${texts.keyMoments}`, "");
    for (const moment of moments) {
      lines.push(`- **${minutesSeconds(moment.timestamp)}** ${oneLine(moment.title ?? "")} _(${String(moment.type).replace(/_/g, " ")})_`);
      if (moment.quote) lines.push(`  > ${oneLine(moment.quote)}`);
    }
  }
  if (items.length > 0) {
    lines.push("", `## ${texts.actionItems}`, "");
    for (const item of items) lines.push(`- [${item.completed ? "x" : " "}] ${oneLine(item.content)}`);
  }
  if (transcript.length > 0) {
    lines.push("", `## ${texts.transcript}`, "");
    for (const segment of transcript) {
      lines.push(`**${formatDuration(segmentSeconds(segment.timestamp))} ${oneLine(segment.speaker || "?")}:** ${oneLine(segment.text ?? "")}`, "");
    }
    lines.pop();
  }
  return `${lines.join("\n")}\n`;
}

/** A file name for the save dialog's first suggestion: the title without path or odd characters. */
export function exportFileName(title: string | undefined): string {
  const base = (title || "call")
    .normalize("NFKD")
    .replace(/\p{M}/gu, "")
    .replace(/[^\p{L}\p{N}]+/gu, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, 60)
    .toLowerCase();
  return `${base || "call"}.md`;
}
