// A short text with a number in it that changes during a call ("12 segments", "48% you"). The
// number sits in a box of a fixed size that contains its layout and paint: each digit is 1ch
// wide in tabular figures, so a new value lays out and repaints this box alone instead of the
// screen around it, and the box grows only when the number gets another digit.
import clsx from "clsx";

/** The text before and after the first place the number is written in it; null if it is not there. */
export function aroundNumber(text: string, value: number): [string, string] | null {
  const digits = String(value);
  const at = text.indexOf(digits);
  return at < 0 ? null : [text.slice(0, at), text.slice(at + digits.length)];
}

/** `text` as it reads, with `value`'s digits in their own fixed box; `height` is the line's height class. */
export function NumberInText({ text, value, height }: { text: string; value: number; height: string }) {
  const parts = aroundNumber(text, value);
  if (!parts) return <span>{text}</span>;
  const digits = String(value);
  // One span around it all: in a flex row the text stays one item, spaced as plain text is.
  return (
    <span>
      {parts[0]}
      <span className={clsx("inline-block align-top tabular-nums [contain:strict]", height)} style={{ width: `${digits.length}ch` }} data-number>
        {digits}
      </span>
      {parts[1]}
    </span>
  );
}
