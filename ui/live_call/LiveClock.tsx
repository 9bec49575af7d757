// The call clock and the recording dot beside it: the parts of the in-call view that change
// every second. Each reads the clock from the controller itself, so a tick redraws only them.
import { memo, useSyncExternalStore } from "react";
import { formatDuration } from "../common/format-duration";
import type { CallController } from "../shell/call-controller";
import { StatusDot } from "./LiveMarks";

function useCallSeconds(controller: CallController): number {
  return useSyncExternalStore(controller.subscribe, () => controller.getState().duration);
}

export const LiveStatusDot = memo(function LiveStatusDot({ controller, paused }: { controller: CallController; paused: boolean }) {
  return <StatusDot paused={paused} seconds={useCallSeconds(controller)} />;
});

// The clock's box has the size its text would give it (a monospaced character is 1ch wide, a
// line of text-sm 1.25rem high) and contains its layout and paint, so a tick lays out and
// repaints this box alone instead of the whole screen around it. Its width changes only when
// the text gets longer (at 10 minutes and at an hour).
export const LiveClock = memo(function LiveClock({ controller }: { controller: CallController }) {
  const text = formatDuration(useCallSeconds(controller));
  return (
    <span
      className="inline-block h-5 font-mono text-sm tabular-nums text-muted-foreground [contain:strict]"
      style={{ width: `${text.length}ch` }}
      data-testid="call-clock"
    >
      {text}
    </span>
  );
});
