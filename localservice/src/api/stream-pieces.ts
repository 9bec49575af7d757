// Cuts a reply into byte pieces of about `size` bytes. The first multi-byte character is always
// cut in two, so clients that decode the stream piece by piece must join it correctly.
export function splitIntoPieces(bytes: Buffer, size: number): Buffer[] {
  const cuts = new Set<number>();
  for (let at = size; at < bytes.length; at += size) cuts.add(at);
  const firstMultiByte = bytes.findIndex((byte) => byte >= 0xc0);
  if (firstMultiByte >= 0 && firstMultiByte + 1 < bytes.length) cuts.add(firstMultiByte + 1);
  const sorted = [...cuts].sort((a, b) => a - b);
  const pieces: Buffer[] = [];
  let start = 0;
  for (const cut of sorted) {
    pieces.push(bytes.subarray(start, cut));
    start = cut;
  }
  if (start < bytes.length) pieces.push(bytes.subarray(start));
  return pieces;
}
