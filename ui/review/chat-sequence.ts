// One counter for every chat panel of the program, so message ids never collide between the
// call page's chat and the dashboard's: the n-th question of a run is "user-n" / "assistant-n".
let sequence = 0;

export function nextChatSequence(): number {
  sequence += 1;
  return sequence;
}
