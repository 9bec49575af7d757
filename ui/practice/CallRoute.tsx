// "/call": a live call, or with mode=training a practice call on the same screen, run by the
// practice engine with the scenario the URL asks for.
import { useMemo } from "react";
import { useSearchParams } from "react-router-dom";
import type { CallControllerFactory } from "../shell/call-controller";
import { LiveCallScreen } from "../live_call/LiveCallScreen";
import { PracticeCallController } from "./practice-call-controller";
import { practiceDeps } from "./practice-deps";
import { isPracticeMode, parsePracticeScenario } from "./practice-url";

export function CallRoute() {
  const [search] = useSearchParams();
  const practice = isPracticeMode(search);
  const query = search.toString();
  const scenario = useMemo(() => (practice ? parsePracticeScenario(new URLSearchParams(query)) : null), [practice, query]);
  const createController = useMemo<CallControllerFactory | undefined>(
    () =>
      scenario
        ? ({ onError, onCallComplete, onTranscriptUpdate, onInsightDetected }, context) =>
            new PracticeCallController(scenario, practiceDeps(context?.account), { onError, onCallComplete, onTranscriptUpdate, onInsightDetected })
        : undefined,
    [scenario],
  );
  if (!scenario || !createController) return <LiveCallScreen />;
  // A new practice URL is a new call: the screen and its engine start afresh.
  return <LiveCallScreen key={query} createController={createController} training={{ scenario: scenario.type, difficulty: scenario.difficulty }} />;
}
