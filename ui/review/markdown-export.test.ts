import { readFileSync } from "node:fs";
import { join } from "node:path";
import { Parser, type Node } from "commonmark";
import type { CallRecord } from "../api/calls";
import { escapeBlock, escapeInline } from "./markdown-escape";
import { callToMarkdown, exportFileName, type ExportTexts } from "./markdown-export";

const here = (name: string) => join(import.meta.dirname, "testing", name);
const seeded = JSON.parse(readFileSync(here("seeded-call.json"), "utf8")) as CallRecord;
// A call whose title, summary, moments, items and transcript each try to break the document.
const hostile = JSON.parse(readFileSync(here("hostile-call.json"), "utf8")) as CallRecord;

/** The document as a CommonMark reader sees it: its headings, and every kind of node in it. */
function structureOf(markdown: string): { headings: string[]; kinds: Set<string>; text: string } {
  const walker = new Parser().parse(markdown).walker();
  const headings: string[] = [];
  const kinds = new Set<string>();
  let text = "";
  let heading: string | null = null;
  for (let step = walker.next(); step; step = walker.next()) {
    const node: Node = step.node;
    if (step.entering) kinds.add(node.type);
    if (node.type === "heading") {
      if (step.entering) heading = `${"#".repeat(node.level)} `;
      else if (heading !== null) {
        headings.push(heading);
        heading = null;
      }
    } else if (step.entering && node.literal) {
      if (heading !== null) heading += node.literal;
      text += node.literal;
    }
  }
  return { headings, kinds, text };
}

const ENGLISH: ExportTexts = {
  untitled: "Untitled Call",
  date: "Date",
  duration: "Duration",
  outcome: "Outcome",
  outcomeLabel: "Strong",
  goals: "Goals",
  summary: "AI Summary",
  keyMoments: "Key Moments",
  actionItems: "Action Items",
  transcript: "Transcript",
};

let zone: string | undefined;
beforeAll(() => {
  zone = process.env.TZ;
  process.env.TZ = "UTC";
});
afterAll(() => {
  process.env.TZ = zone;
});

describe("the Markdown export", () => {
  it("names each line's speaker as the call page does", () => {
    const speakers = ["you", "prospect", "spk_0", "spk_12", "guest", ""];
    const call = { ...seeded, transcript: speakers.map((speaker, index) => ({ speaker, text: `line ${index}`, timestamp: index })) } as CallRecord;
    const named = callToMarkdown(call, ENGLISH, "en")
      .split("\n")
      .filter((line) => line.includes(" line "))
      .map((line) => /^\*\*\S+ (.*):\*\* line/.exec(line)?.[1]);
    expect(named).toEqual(["You", "Prospect", "Speaker 1", "Speaker 13", "guest", "?"]);
  });

  it("writes a seeded call as the golden document", () => {
    expect(callToMarkdown(seeded, ENGLISH, "en")).toBe(readFileSync(here("seeded-call.md"), "utf8"));
  });

  it("keeps one-line fields on one line and shows a custom role's output under its name", () => {
    const text = callToMarkdown(
      { id: "x", title: "Two\nlines", summary: { customOutput: "Line 1\nLine 2", agentRole: "Recruiter" } },
      ENGLISH,
      "en",
    );
    expect(text).toContain("# Two lines\n");
    expect(text).toContain("## Recruiter\n\nLine 1\\\nLine 2\n");
    expect(text).toContain("- **Date:** —");
  });

  it("writes a hostile call as the golden document, whose every section a CommonMark reader still finds", () => {
    const markdown = callToMarkdown(hostile, ENGLISH, "en");
    expect(markdown).toBe(readFileSync(here("hostile-call.md"), "utf8"));
    const { headings, kinds, text } = structureOf(markdown);
    expect(headings).toEqual([
      "# <img src=x onerror=alert(1)> ## Q3 `review` [link](https://evil.example) #",
      "## AI Summary",
      "## Key Moments",
      "## Action Items",
      "## Transcript",
    ]);
    for (const kind of ["html_block", "html_inline", "code_block", "code", "link", "image", "thematic_break"]) {
      expect(kinds.has(kind), kind).toBe(false);
    }
    // The text is all still there, shown as written.
    for (const shown of ["<!-- and this hides the rest", "<script>alert(1)</script>", "- [x] Send ```pricing```", "&copy; entity"]) {
      expect(text).toContain(shown);
    }
  });

  it.each([
    ["# heading", "\\# heading"],
    ["- item", "\\- item"],
    ["+ item", "\\+ item"],
    ["===", "\\===" ],
    ["12. twelve", "12\\. twelve"],
    ["3) three", "3\\) three"],
    ["a *b* _c_ `d`", "a \\*b\\* \\_c\\_ \\`d\\`"],
    ["<!-- x -->", "\\<\\!-- x --\\>"],
    ["a | b", "a \\| b"],
    ["    indented", "indented"],
    ["two\nlines", "two lines"],
    ["café – 100%", "café – 100%"],
  ])("escapes %j for one line as %j", (input, output) => {
    expect(escapeInline(input)).toBe(output);
  });

  it("keeps a block's lines and paragraphs while escaping each line", () => {
    expect(escapeBlock("First\n```\n\n\n# Second\r\n   ")).toBe("First\\\n\\`\\`\\`\n\n\\# Second");
  });

  it.each([
    ["Discovery call — Acme Corp", "discovery-call-acme-corp.md"],
    ["Reunión ñandú / Q2", "reunion-nandu-q2.md"],
    ["../../etc/passwd", "etc-passwd.md"],
    ["", "call.md"],
    [undefined, "call.md"],
    // Cut at 60 code points, never inside a character made of two UTF-16 units.
    ["𠀀".repeat(70), `${"𠀀".repeat(60)}.md`],
    ["a".repeat(59) + "𠀀𠀀", `${"a".repeat(59)}𠀀.md`],
  ])("suggests %j as %j", (title, name) => {
    expect(exportFileName(title)).toBe(name);
  });
});
