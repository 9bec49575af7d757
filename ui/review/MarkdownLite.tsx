// Renders a chat answer from the Markdown subset as React elements: every piece of the answer
// reaches the page as a text node, never as HTML.
import { Fragment } from "react";
import { inlineSpans, parseLine } from "./markdown-lite";

function Inline({ text }: { text: string }) {
  return (
    <>
      {inlineSpans(text).map((span, index) =>
        span.kind === "bold" ? (
          <strong key={index} className="font-semibold">
            {span.text}
          </strong>
        ) : span.kind === "code" ? (
          <code key={index} className="rounded bg-muted px-1 py-0.5 font-mono text-[0.85em]">
            {span.text}
          </code>
        ) : (
          <Fragment key={index}>{span.text}</Fragment>
        ),
      )}
    </>
  );
}

export function MarkdownLite({ content }: { content: string }) {
  return (
    <div className="space-y-1 text-sm leading-relaxed">
      {content.split("\n").map((line, index) => {
        const parsed = parseLine(line);
        switch (parsed.kind) {
          case "h3":
            return (
              <p key={index} className="pt-1 text-sm font-semibold">
                <Inline text={parsed.text} />
              </p>
            );
          case "h2":
            return (
              <p key={index} className="pt-1 text-base font-semibold">
                <Inline text={parsed.text} />
              </p>
            );
          case "bullet":
            return (
              <div key={index} className="flex gap-2 pl-1">
                <span className="text-muted-foreground">•</span>
                <span>
                  <Inline text={parsed.text} />
                </span>
              </div>
            );
          case "numbered":
            return (
              <div key={index} className="flex gap-2 pl-1">
                <span className="text-muted-foreground tabular-nums">{parsed.marker}</span>
                <span>
                  <Inline text={parsed.text} />
                </span>
              </div>
            );
          case "gap":
            return <div key={index} className="h-2" aria-hidden="true" />;
          default:
            return (
              <p key={index}>
                <Inline text={parsed.text} />
              </p>
            );
        }
      })}
    </div>
  );
}
