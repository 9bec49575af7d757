// Escaping for text from the server, the AI or the user that goes into a Markdown document.
// Such text is shown as written: it can neither open a construct that swallows what follows
// (a code fence, an HTML comment or block, a setext underline, an indented code block) nor
// bring in HTML, links or emphasis of its own.

// Characters that start or close an inline construct anywhere in a line: code spans and
// fences (`, ~), emphasis (*, _), links and images ([, ], !), HTML and autolinks (<, >),
// entities (&), ATX heading closers (#), table cells (|) and the escape character itself.
const INLINE_SPECIAL = /[\\`*_[\]<>#|!&~]/g;
const WORD = /[\p{L}\p{N}]/u;

/**
 * One line of text
 * for a heading, a list item, a table cell or a quote: line breaks become spaces. Besides the
 * inline characters, the start of the line is escaped where it would begin a block (list
 * markers, thematic breaks, setext underlines, ordered-list numbers).
 */
export function escapeInline(text: string): string {
  const line = text.replace(/\s*[\r\n\u2028\u2029]+\s*/g, " ").trim();
  const escaped = line.replace(INLINE_SPECIAL, (char, at: number) =>
    // An underscore inside a word (spk_0) can neither open nor close emphasis: left as it is.
    char === "_" && WORD.test(line[at - 1] ?? "") && WORD.test(line[at + 1] ?? "") ? char : `\\${char}`,
  );
  if (/^[-+=]/.test(escaped)) return `\\${escaped}`;
  // An ordered-list number keeps its digits and gets its dot or bracket escaped.
  return escaped.replace(/^(\d{1,9})([.)])/, "$1\\$2");
}

/**
 * Several lines of prose (a summary): each line is escaped as inline text and kept as its own
 * line with a hard break; blank lines still separate paragraphs.
 */
export function escapeBlock(text: string): string {
  const paragraphs = text
    .replace(/\r\n?/g, "\n")
    .split(/\n\s*\n/)
    .map((paragraph) =>
      paragraph
        .split("\n")
        .map((line) => escapeInline(line))
        .filter((line) => line !== "")
        .join("\\\n"),
    )
    .filter((paragraph) => paragraph !== "");
  return paragraphs.join("\n\n");
}
