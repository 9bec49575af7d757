import { describe, expect, it } from "vitest";
import type { TranscriptEntry } from "../api/call-types";
import { practiceSpeakerStats, userTalkShare } from "./speaker-stats";

const entry = (speaker: string, text: string): TranscriptEntry => ({
  id: `${speaker}-${text}`,
  text,
  speaker,
  isFinal: true,
  confidence: 1,
  timestamp: 0,
});

describe("practiceSpeakerStats", () => {
  it.each([
    ["no entries", [], [0, 0, 0, 0]],
    ["words split on runs of white space", [entry("user", "  one \t two\nthree "), entry("ai", "four")], [3, 1, 75, 25]],
    ["a missing speaker counts as the user", [entry("", "a b"), entry("ai", "c b")], [2, 2, 50, 50]],
    ["other speakers are left out", [entry("spk_0", "x y z"), entry("ai", "hi")], [0, 1, 0, 100]],
    ["shares round half up", [entry("user", "a"), entry("ai", "b c d e f g h")], [1, 7, 13, 88]],
  ])("%s", (_name, transcript, [userWords, buyerWords, userShare, buyerShare]) => {
    const [user, buyer] = practiceSpeakerStats(transcript, "Skeptical Buyer");
    expect([user.wordCount, buyer.wordCount, user.percentage, buyer.percentage]).toEqual([
      userWords,
      buyerWords,
      userShare,
      buyerShare,
    ]);
    expect(userTalkShare([user, buyer])).toBe(userShare);
  });

  it("labels both speakers and estimates speaking time from characters", () => {
    const [user, buyer] = practiceSpeakerStats([entry("user", "hello"), entry("ai", "hi")], "Dana");
    expect(user).toMatchObject({ speakerId: "user", label: "You", speakingTimeMs: 300 });
    expect(buyer).toMatchObject({ speakerId: "ai", label: "Dana", speakingTimeMs: 120 });
  });
});
