// The screen's controller: made when the screen mounts, dropped (timers, subscription) when it
// unmounts. Callbacks are read through a ref so the newest render's handlers always run.
import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import type {
  CallController,
  CallControllerCallbacks,
  CallControllerContext,
  CallControllerFactory,
  CallControllerState,
} from "../shell/call-controller";

const noSubscription = () => () => undefined;
const noState = () => null;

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

  const state = useSyncExternalStore(controller?.subscribe ?? noSubscription, controller?.getState ?? noState);
  return { controller, state };
}
