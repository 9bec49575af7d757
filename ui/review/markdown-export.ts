// A saved call as a Markdown document: what "Export as Markdown" writes to disk and copies.
import type { CallRecord } from "../api/calls";
import { formatDuration } from "../common/format-duration";
import { dealHealthOf, startedAtOf } from "./call-list";
import { clampPercent, minutesSeconds, segmentSeconds } from "./lead-qualification";
import { escapeBlock, escapeInline } from "./markdown-escape";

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

// Every text that comes from the call (titles, the AI's summary, quotes, transcript lines) is
// escaped for where it goes, so no call can hide or reshape the sections after it.
const oneLine = escapeInline;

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
    lines.push("", `## ${heading}`, "", escapeBlock(summary));
  }
  if (moments.length > 0) {
    lines.push("", `## ${texts.keyMoments}`, "");
    for (const moment of moments) {
      lines.push(`- **${minutesSeconds(moment.timestamp)}** ${oneLine(moment.title ?? "")} _(${oneLine(String(moment.type).replace(/_/g, " "))})_`);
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
      lines.push(`**${formatDuration(segmentSeconds(segment.timestamp))} ${oneLine(speakerName(segment.speaker))}:** ${oneLine(segment.text ?? "")}`, "");
    }
    lines.pop();
  }
  return `${lines.join("\n")}\n`;
}

// What a line's speaker is called in the file: the sides a call heard by name, the engine's
// numbered speakers counted from 1 as people count, anything else as saved.
function speakerName(speaker: string | undefined): string {
  if (!speaker) return "?";
  if (speaker === "you") return "You";
  if (speaker === "prospect") return "Prospect";
  const numbered = /^spk_(\d+)$/.exec(speaker);
  return numbered ? `Speaker ${Number(numbered[1]) + 1}` : speaker;
}

/** A file name for the save dialog's first suggestion: the title without path or odd characters. */
export function exportFileName(title: string | undefined): string {
  const base = (title || "call")
    .normalize("NFKD")
    .replace(/\p{M}/gu, "")
    .replace(/[^\p{L}\p{N}]+/gu, "-")
    .replace(/^-+|-+$/g, "")
    .toLowerCase();
  // Cut by code points: half a surrogate pair is not text, and the host refuses the name.
  const cut = Array.from(base).slice(0, 60).join("").replace(/-+$/, "");
  return `${cut || "call"}.md`;
}
