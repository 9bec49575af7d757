import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { CallRecord } from "../api/calls";
import { callToMarkdown, exportFileName, type ExportTexts } from "./markdown-export";

const here = (name: string) => join(import.meta.dirname, "testing", name);
const seeded = JSON.parse(readFileSync(here("seeded-call.json"), "utf8")) as CallRecord;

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
    expect(text).toContain("## Recruiter\n\nLine 1\nLine 2\n");
    expect(text).toContain("- **Date:** —");
  });

  it.each([
    ["Discovery call — Acme Corp", "discovery-call-acme-corp.md"],
    ["Reunión ñandú / Q2", "reunion-nandu-q2.md"],
    ["../../etc/passwd", "etc-passwd.md"],
    ["", "call.md"],
    [undefined, "call.md"],
  ])("suggests %j as %j", (title, name) => {
    expect(exportFileName(title)).toBe(name);
  });
});
