// Word error rate: the word-level edit distance (substitutions, deletions, insertions) between
// what was said and what was heard, over the number of words said. Case and punctuation do
// not count.

export const wordsOf = (text: string): string[] =>
  text
    .toLowerCase()
    .replace(/[^\p{L}\p{N}\s]/gu, "")
    .split(/\s+/)
    .filter(Boolean);

// Levenshtein distance over words, one row at a time.
export function wordEditDistance(reference: readonly string[], heard: readonly string[]): number {
  let previous = Array.from({ length: heard.length + 1 }, (_, index) => index);
  for (let row = 1; row <= reference.length; row++) {
    const current = [row];
    for (let column = 1; column <= heard.length; column++) {
      const substitution = previous[column - 1] + (reference[row - 1] === heard[column - 1] ? 0 : 1);
      current.push(Math.min(substitution, previous[column] + 1, current[column - 1] + 1));
    }
    previous = current;
  }
  return previous[heard.length];
}

/** The rate as a share (0.1 = 10 %); NaN when nothing was said, where a rate means nothing. */
export function wordErrorRate(reference: string, heard: string): number {
  const said = wordsOf(reference);
  return said.length === 0 ? Number.NaN : wordEditDistance(said, wordsOf(heard)) / said.length;
}
