// The screen's controller: made when the screen mounts, dropped (timers, subscription) when it
// unmounts. Callbacks are read through a ref so the newest render's handlers always run.
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import type {
  CallController,
  CallControllerCallbacks,
  CallControllerContext,
  CallControllerFactory,
  CallControllerState,
} from "../shell/call-controller";

const noSubscription = () => () => undefined;
const noState = () => null;

/** Whether two states differ in nothing but the call clock. */
function onlyClockMoved(before: CallControllerState, after: CallControllerState): boolean {
  for (const key in after) {
    if (key !== "duration" && after[key as keyof CallControllerState] !== before[key as keyof CallControllerState]) return false;
  }
  return Object.keys(before).length === Object.keys(after).length;
}

/**
 * The controller's state as the screen draws it: a tick of the clock alone keeps the last
 * snapshot, so the screen is not drawn again every second — the clock reads the controller
 * itself. Its `duration` is therefore as of the last other change; read the clock for the time.
 */
function screenSnapshot(controller: CallController): () => CallControllerState {
  let last: CallControllerState | null = null;
  return () => {
    const state = controller.getState();
    if (last === null || (state !== last && !onlyClockMoved(last, state))) last = state;
    return last;
  };
}

export function useCallController(
  factory: CallControllerFactory,
  callbacks: CallControllerCallbacks,
  context?: CallControllerContext,
): { controller: CallController | null; state: CallControllerState | null } {
  const latest = useRef(callbacks);
  useEffect(() => {
    latest.current = callbacks;
  });
  const [controller, setController] = useState<CallController | null>(null);

  useEffect(() => {
    const created = factory({
      onTranscriptUpdate: (entry) => latest.current.onTranscriptUpdate?.(entry),
      onInsightDetected: (insight) => latest.current.onInsightDetected?.(insight),
      onError: (error) => latest.current.onError?.(error),
      onAnalysisComplete: (summary) => latest.current.onAnalysisComplete?.(summary),
      onCallComplete: (callId) => latest.current.onCallComplete?.(callId),
    }, context);
    setController(created);
    return () => created.dispose();
    // The controller lives exactly as long as the screen; a new factory is not a new call.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const snapshot = useMemo(() => (controller ? screenSnapshot(controller) : noState), [controller]);
  const state = useSyncExternalStore(controller?.subscribe ?? noSubscription, snapshot);
  return { controller, state };
}
