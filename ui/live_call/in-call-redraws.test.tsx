// What a change of the live call redraws on the in-call screen, over the real controller: a
// transcript result redraws its own transcript line and not the panels beside it, and a tick
// of the clock redraws the clock alone. Over a two-hour call these redraws are the page's work.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { I18nextProvider } from "react-i18next";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { TranscriptEntry } from "../api/call-types";
import { i18n } from "../i18n/i18n";
import { InCallView } from "./InCallView";
import { INSIGHT_DEBOUNCE_MS } from "./live-call-controller";
import { startControllerRig, type ControllerRig } from "./testing/controller-rig";
import { counted, renderCounts, resetRenderCounts } from "./testing/render-counter";
import { useCallController } from "./use-call-controller";

vi.mock("./BottomBar", async (original) => {
  const { counted } = await import("./testing/render-counter");
  const real = await original<typeof import("./BottomBar")>();
  return { ...real, BottomBar: counted("bottom bar", real.BottomBar) };
});
vi.mock("./GoalsTracker", async (original) => {
  const { counted } = await import("./testing/render-counter");
  const real = await original<typeof import("./GoalsTracker")>();
  return { ...real, GoalsTracker: counted("goals", real.GoalsTracker) };
});
vi.mock("./CoachingCard", async (original) => {
  const { counted } = await import("./testing/render-counter");
  const real = await original<typeof import("./CoachingCard")>();
  return { ...real, CoachingCard: counted("coaching", real.CoachingCard) };
});
vi.mock("./TranscriptLine", async (original) => {
  const { counted } = await import("./testing/render-counter");
  const real = await original<typeof import("./TranscriptLine")>();
  return { ...real, TranscriptLine: counted(({ entry }: { entry: TranscriptEntry }) => `line "${entry.text}"`, real.TranscriptLine) };
});
vi.mock("./LiveClock", async (original) => {
  const { counted } = await import("./testing/render-counter");
  const real = await original<typeof import("./LiveClock")>();
  return { ...real, LiveClock: counted("clock", real.LiveClock), LiveStatusDot: counted("status dot", real.LiveStatusDot) };
});

let rig: ControllerRig;

function Screen() {
  const { controller, state } = useCallController(() => rig.controller, {});
  if (!controller || !state) return null;
  return <InCallView state={state} controller={controller} languageInUse="en-US" alerts={[]} onDismissAlert={ignore} brief={null} />;
}
const ignore = () => undefined;
// The screen holding the controller's state: a result draws it (and the view) again, a tick must not.
const CountedScreen = counted("screen", Screen);

beforeEach(async () => {
  for (const level of ["log", "warn", "error"] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
  rig = startControllerRig();
  await rig.startCall();
  rig.controller.addGoal("Ask about the budget");
  ["hello there", "we are looking at pricing", "what does it cost"].forEach((text, index) => rig.segment(`s${index}`, text));
  render(
    <I18nextProvider i18n={i18n}>
      <CountedScreen />
    </I18nextProvider>,
  );
  await act(async () => undefined);
  fireEvent.click(screen.getByRole("button", { name: /3 segments/ }));
  // The insight the first lines asked for has come and gone, so only the change under test is drawn.
  await act(() => vi.advanceTimersByTimeAsync(INSIGHT_DEBOUNCE_MS));
  resetRenderCounts();
});
afterEach(() => {
  rig.close();
  vi.restoreAllMocks();
});

describe("what a change redraws in the in-call view", () => {
  it.each([
    ["a new final result", () => rig.segment("s3", "send me the proposal"), { screen: 1, 'line "send me the proposal"': 1 }],
    ["an interim result", () => rig.segment("s3", "send me", { is_final: false }), { screen: 1, 'line "send me"': 1 }],
    ["a correction of an earlier line", () => rig.segment("s1", "we are looking at prices"), { screen: 1, 'line "we are looking at prices"': 1 }],
    ["a tick of the clock", () => void vi.advanceTimersByTime(1000), { clock: 1, "status dot": 1 }],
  ])("%s", (_what, change, redrawn) => {
    act(change);
    expect(renderCounts()).toEqual(redrawn);
  });

  it("still shows what changed: the new line and its count", () => {
    act(() => rig.segment("s3", "send me the proposal"));
    expect(screen.getByRole("button", { name: /4 segments/ })).toBeInTheDocument();
    expect(screen.getByTestId("transcript-lines")).toHaveTextContent("send me the proposal");
  });
});
