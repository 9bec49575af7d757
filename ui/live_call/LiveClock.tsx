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

export const LiveClock = memo(function LiveClock({ controller }: { controller: CallController }) {
  return (
    <span className="font-mono text-sm tabular-nums text-muted-foreground" data-testid="call-clock">
      {formatDuration(useCallSeconds(controller))}
    </span>
  );
});
