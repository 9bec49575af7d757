// The live call's parts that change during a call are drawn in boxes of a fixed size that
// contain their layout, so a change lays out only that box. A fixed box must be the size its
// content would give it: a clock box narrower than its text would cut it off. The transcript
// panel is the exception: it has one height from the start, so its size never depends on its lines.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { I18nextProvider } from "react-i18next";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { i18n } from "../i18n/i18n";
import type { CallController } from "../shell/call-controller";
import { InCallView } from "./InCallView";
import { LiveClock } from "./LiveClock";
import { aroundNumber, NumberInText } from "./NumberInText";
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

describe("a number in a text that changes during a call", () => {
  it.each([
    ["12 segments", 12, ["", " segments"]],
    ["48% you", 48, ["", "% you"]],
    ["48 % tú", 48, ["", " % tú"]],
    ["Segmentos: 7", 7, ["Segmentos: ", ""]],
    ["no number here", 3, null],
  ])("%s splits around %i as %j", (text, value, parts) => {
    expect(aroundNumber(text, value)).toEqual(parts);
  });

  it.each([
    [7, "1ch"],
    [12, "2ch"],
    [100, "3ch"],
  ])("reads as written, with %i in a contained box %s wide", (value, width) => {
    const { container } = render(<NumberInText text={`${value} segments`} value={value} height="h-5" />);
    expect(container).toHaveTextContent(`${value} segments`);
    const digits = container.querySelector("[data-number]") as HTMLElement;
    expect(digits).toHaveTextContent(String(value));
    expect(digits.style.width).toBe(width);
    expect(digits).toHaveClass("[contain:strict]", "tabular-nums");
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

  it.each([0, 1, 12])("with %i lines has its one fixed, contained height", async (lines) => {
    for (let index = 0; index < lines; index++) rig.segment(`s${index}`, `line number ${index}`);
    render(
      <I18nextProvider i18n={i18n}>
        <Screen />
      </I18nextProvider>,
    );
    await act(async () => undefined);
    fireEvent.click(screen.getByRole("button", { name: new RegExp(`${lines} segments?`) }));
    const panel = screen.getByTestId("transcript-panel");
    expect(panel).toHaveClass("h-48", "[contain:strict]");
  });
});
