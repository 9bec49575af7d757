// The live call's parts that change during a call are drawn in boxes of a fixed size that
// contain their layout, so a change lays out only that box. A fixed box must be the size its
// content would give it: a clock box narrower than its text would cut it off, a transcript
// panel held at its full height before its lines fill it would show a gap.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { I18nextProvider } from "react-i18next";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { i18n } from "../i18n/i18n";
import type { CallController } from "../shell/call-controller";
import { InCallView } from "./InCallView";
import { LiveClock } from "./LiveClock";
import { startControllerRig, type ControllerRig } from "./testing/controller-rig";
import { useCallController } from "./use-call-controller";

describe("the call clock's box", () => {
  it.each([
    [5, "0:05", "4ch"],
    [600, "10:00", "5ch"],
    [3725, "1:02:05", "7ch"],
  ])("at %i s is as wide as its text %s: %s", (duration, text, width) => {
    const controller = { subscribe: () => () => undefined, getState: () => ({ duration }) } as unknown as CallController;
    render(<LiveClock controller={controller} />);
    const clock = screen.getByTestId("call-clock");
    expect(clock).toHaveTextContent(text);
    expect(clock.style.width).toBe(width);
  });
});

describe("the transcript panel", () => {
  let rig: ControllerRig;

  function Screen() {
    const { controller, state } = useCallController(() => rig.controller, {});
    if (!controller || !state) return null;
    return <InCallView state={state} controller={controller} languageInUse="en-US" alerts={[]} onDismissAlert={() => undefined} brief={null} />;
  }

  beforeEach(async () => {
    for (const level of ["log", "warn", "error"] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
    rig = startControllerRig();
    await rig.startCall();
  });
  afterEach(() => {
    rig.close();
    vi.restoreAllMocks();
  });

  it.each([
    [1, false],
    [7, false],
    [8, true],
    [12, true],
  ])("with %i lines is held at its full height: %s", async (lines, held) => {
    for (let index = 0; index < lines; index++) rig.segment(`s${index}`, `line number ${index}`);
    render(
      <I18nextProvider i18n={i18n}>
        <Screen />
      </I18nextProvider>,
    );
    await act(async () => undefined);
    fireEvent.click(screen.getByRole("button", { name: new RegExp(`${lines} segments?`) }));
    const panel = screen.getByTestId("transcript-panel");
    expect(panel.classList.contains("h-48")).toBe(held);
    expect(panel.classList.contains("[contain:strict]")).toBe(held);
  });
});
