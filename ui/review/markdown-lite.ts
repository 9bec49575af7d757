// The small Markdown subset chat answers use, read line by line with no state between lines.

export type LineKind = "h3" | "h2" | "bullet" | "numbered" | "gap" | "paragraph";

export interface ParsedLine {
  kind: LineKind;
  /** The line's text after its marker. */
  text: string;
  /** For numbered rows: the digits and the full stop. */
  marker?: string;
}

export function parseLine(line: string): ParsedLine {
  if (line.startsWith("### ")) return { kind: "h3", text: line.slice(4) };
  if (line.startsWith("## ")) return { kind: "h2", text: line.slice(3) };
  if (line.startsWith("- ")) return { kind: "bullet", text: line.slice(2) };
  const numbered = /^(\d+\.)\s/.exec(line);
  if (numbered) return { kind: "numbered", marker: numbered[1], text: line.slice(numbered[0].length) };
  if (line.trim() === "") return { kind: "gap", text: "" };
  return { kind: "paragraph", text: line };
}

export type SpanKind = "text" | "bold" | "code";
export interface Span {
  kind: SpanKind;
  text: string;
}

// Shortest spans with something inside: "****" and "``" are not marks and stay as typed.
const MARKS = /\*\*([\s\S]+?)\*\*|`([^`]+)`/g;

export function inlineSpans(text: string): Span[] {
  const spans: Span[] = [];
  let last = 0;
  for (const match of text.matchAll(MARKS)) {
    const start = match.index;
    if (start > last) spans.push({ kind: "text", text: text.slice(last, start) });
    spans.push(match[1] !== undefined ? { kind: "bold", text: match[1] } : { kind: "code", text: match[2] });
    last = start + match[0].length;
  }
  if (last < text.length) spans.push({ kind: "text", text: text.slice(last) });
  return spans;
}
