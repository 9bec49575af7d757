// A recogniser hypothesis as the app reads it: one TranscriptEvent with one result whose
// ResultId stays the same from the first partial of an utterance to its final.

import type { Hypothesis } from "./recognizer-process.js";

export const SPEAKER = "spk_0"; // one microphone, one speaker as far as this service can tell

export interface TranscriptItem {
  Content: string;
  Type: "pronunciation";
  StartTime: number;
  EndTime: number;
  Speaker: string;
  Confidence?: number;
}

export interface TranscriptEvent {
  Transcript: {
    Results: {
      ResultId: string;
      StartTime: number;
      EndTime: number;
      IsPartial: boolean;
      ChannelId: string;
      Alternatives: { Transcript: string; Items: TranscriptItem[] }[];
    }[];
  };
}

export function transcriptEvent(hypothesis: Hypothesis, resultId: string): TranscriptEvent {
  return {
    Transcript: {
      Results: [
        {
          ResultId: resultId,
          StartTime: hypothesis.start,
          EndTime: hypothesis.end,
          IsPartial: hypothesis.type === "partial",
          ChannelId: "ch_0",
          Alternatives: [
            {
              Transcript: hypothesis.text,
              Items: hypothesis.words.map((word) => ({
                Content: word.text,
                Type: "pronunciation",
                StartTime: word.start,
                EndTime: word.end,
                Speaker: SPEAKER,
                ...(word.confidence === undefined ? {} : { Confidence: word.confidence }),
              })),
            },
          ],
        },
      ],
    },
  };
}
