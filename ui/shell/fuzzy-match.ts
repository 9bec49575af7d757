/**
 * How well a typed text matches a label: 0 when its characters do not all appear in the label in
 * order (ignoring case), otherwise a score in (0, 1] that is higher for tighter, earlier matches
 * and for matches at word starts.
 */
export function fuzzyScore(label: string, typed: string): number {
  const text = label.toLowerCase();
  const wanted = typed.trim().toLowerCase();
  if (wanted === "") return 1;

  let score = 0;
  let position = 0;
  let previous = -1;
  for (const character of wanted) {
    const found = text.indexOf(character, position);
    if (found < 0) return 0;
    let points = 1;
    if (found === previous + 1) points += 2; // runs of adjacent characters
    if (found === 0 || /[\s\-_/]/.test(text[found - 1])) points += 3; // word starts
    score += points;
    previous = found;
    position = found + 1;
  }
  const best = wanted.length * 6;
  // A little credit for matching early and for short labels, so ties break sensibly.
  const firstIndex = text.indexOf(wanted[0]);
  return (score / best) * 0.9 + 0.05 / (1 + firstIndex) + 0.05 * (wanted.length / text.length);
}
