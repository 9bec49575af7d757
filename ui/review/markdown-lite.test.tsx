import { render } from "@testing-library/react";
import { inlineSpans, parseLine } from "./markdown-lite";
import { MarkdownLite } from "./MarkdownLite";

describe("MarkdownLite lines", () => {
  it.each([
    ["### Next steps", { kind: "h3", text: "Next steps" }],
    ["## Summary", { kind: "h2", text: "Summary" }],
    ["# Title", { kind: "paragraph", text: "# Title" }],
    ["- item", { kind: "bullet", text: "item" }],
    ["12. Twelfth", { kind: "numbered", marker: "12.", text: "Twelfth" }],
    ["1.\tTabbed", { kind: "numbered", marker: "1.", text: "Tabbed" }],
    ["1.Word", { kind: "paragraph", text: "1.Word" }],
    ["* star", { kind: "paragraph", text: "* star" }],
    ["   ", { kind: "gap", text: "" }],
    ["  - nested", { kind: "paragraph", text: "  - nested" }],
  ])("%j", (line, expected) => {
    expect(parseLine(line)).toEqual(expected);
  });
});

describe("MarkdownLite inline spans", () => {
  it.each([
    ["**Bold** plain `code`", [["bold", "Bold"], ["text", " plain "], ["code", "code"]]],
    ["an **open mark", [["text", "an **open mark"]]],
    ["empty **** and ``", [["text", "empty **** and ``"]]],
    ["**a** and **b**", [["bold", "a"], ["text", " and "], ["bold", "b"]]],
    ["`**not bold**`", [["code", "**not bold**"]]],
  ])("%j", (text, expected) => {
    expect(inlineSpans(text).map((span) => [span.kind, span.text])).toEqual(expected);
  });

  it("shows markup in an answer as text, never as elements", () => {
    const { container } = render(<MarkdownLite content={'**<img src=x onerror="alert(1)">** and `<b>hi</b>`'} />);
    expect(container.querySelector("img")).toBeNull();
    expect(container.querySelector("strong")?.textContent).toBe('<img src=x onerror="alert(1)">');
    expect(container.querySelector("code")?.textContent).toBe("<b>hi</b>");
    expect(container.querySelector("b")).toBeNull();
  });
});
