// The transcript as the in-call screen hands it down: through a context, so that only the
// parts that draw it (the segment count, the lines) redraw on a result, and the panels between
// them — the bottom bar, the goals — keep their last drawing.
import { createContext, useContext, useMemo, type ReactNode } from "react";
import type { SpeakerMapping, TranscriptEntry } from "../api/call-types";
import type { CallController, CallControllerState } from "../shell/call-controller";

export interface LiveTranscript {
  entries: readonly TranscriptEntry[];
  speakerMappings: readonly SpeakerMapping[];
  getSpeakerLabel: (speakerId: string) => string;
}

const NO_TRANSCRIPT: LiveTranscript = { entries: [], speakerMappings: [], getSpeakerLabel: (speakerId) => speakerId };
const LiveTranscriptContext = createContext<LiveTranscript>(NO_TRANSCRIPT);

export function LiveTranscriptProvider({ state, controller, children }: { state: CallControllerState; controller: CallController; children: ReactNode }) {
  const { transcript, transcriptVersion, speakerMappings } = state;
  const value = useMemo(
    () => ({ entries: transcript, speakerMappings, getSpeakerLabel: controller.getSpeakerLabel }),
    // A list that grows in place keeps its identity: its version says when it changed.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [transcript, transcriptVersion, speakerMappings, controller],
  );
  return <LiveTranscriptContext.Provider value={value}>{children}</LiveTranscriptContext.Provider>;
}

export function useLiveTranscript(): LiveTranscript {
  return useContext(LiveTranscriptContext);
}
