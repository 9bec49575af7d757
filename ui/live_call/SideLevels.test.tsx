import { act, fireEvent, render, screen } from "@testing-library/react";
import { I18nextProvider } from "react-i18next";
import { describe, expect, it } from "vitest";
import type { OtherSideChange, SideLevels as Levels } from "../bridge/other-side";
import { englishI18n } from "../shell/testing/shell-texts";
import { CallSides } from "./call-sides";
import { OtherSideNotice } from "./OtherSideNotice";
import { litBars, meterClips, SideLevels } from "./SideLevels";

function renderWith(feed: CallSides, live = true) {
  return render(
    <I18nextProvider i18n={englishI18n()}>
      <SideLevels feed={feed} live={live} />
      <OtherSideNotice feed={feed} />
    </I18nextProvider>,
  );
}

function feedWith(levels?: Levels, change?: OtherSideChange): CallSides {
  const feed = new CallSides();
  if (change) feed.changed(change);
  if (levels) feed.heard(levels);
  return feed;
}

const meter = (side: string) => screen.getByTestId(`side-${side}`);

describe("the level of each side", () => {
  it.each([
    [0, 0],
    [Number.NaN, 0],
    [0.01, 1],
    [0.25, 3],
    [1, 5],
  ])("lights for a level of %s %s bars", (level, bars) => {
    expect(litBars(level)).toBe(bars);
  });

  it("shows nothing before the core says anything about sides", () => {
    renderWith(new CallSides());
    expect(screen.queryByTestId("side-levels")).toBeNull();
  });

  it.each([
    ["both sides heard", { you: 1, prospect: 0.25 }, undefined, true, { you: "5", prospect: "3" }, { you: "true", prospect: "true" }],
    ["the other side not captured", { you: 0.25, prospect: null }, undefined, true, { you: "3", prospect: "0" }, { you: "true", prospect: "false" }],
    ["a paused call, still", { you: 1, prospect: 1 }, undefined, false, { you: "0", prospect: "0" }, { you: "true", prospect: "true" }],
    ["the other side on, before any level", undefined, { state: "on" as const, device: "Speakers" }, true, { you: "0", prospect: "0" }, { you: "true", prospect: "true" }],
    ["the output gone", { you: 0.5, prospect: 0.5 }, { state: "lost" as const, device: null }, true, { you: "4", prospect: "0" }, { you: "true", prospect: "false" }],
  ])("draws %s", (_case, levels, change, live, lit, heard) => {
    const feed = new CallSides();
    if (levels) feed.heard(levels);
    if (change) feed.changed(change);
    renderWith(feed, live);
    for (const side of ["you", "prospect"] as const) {
      expect(meter(side)).toHaveAttribute("data-lit", lit[side]);
      expect(meter(side)).toHaveAttribute("data-heard", heard[side]);
    }
  });

  it.each([
    [0, "inset(0 25px 0 0)", "inset(0 0 0 0px)"],
    [2, "inset(0 15px 0 0)", "inset(0 0 0 10px)"],
    [5, "inset(0 0px 0 0)", "inset(0 0 0 25px)"],
  ])("shows %i lit bars by clipping the lit row to %s and the unlit row to %s", (lit, litClip, unlitClip) => {
    expect(meterClips(lit)).toEqual({ lit: litClip, unlit: unlitClip });
  });

  it("redraws a meter only when its lit bars change", async () => {
    const feed = feedWith({ you: 0.25, prospect: 0 });
    const { container } = renderWith(feed);
    const touchedBy = async (levels: Levels) => {
      const changes: MutationRecord[] = [];
      const observer = new MutationObserver((records) => changes.push(...records));
      observer.observe(container, { subtree: true, attributes: true, childList: true, characterData: true });
      act(() => feed.heard(levels));
      await Promise.resolve();
      observer.disconnect();
      return [...new Set(changes.map((change) => (change.target as HTMLElement).closest("[data-testid]")?.getAttribute("data-testid")))];
    };
    expect(await touchedBy({ you: 0.27, prospect: 0 })).toEqual([]); // still 3 bars and none
    expect(await touchedBy({ you: 0.27, prospect: 0.5 })).toEqual(["side-prospect"]);
    expect(meter("prospect")).toHaveAttribute("data-lit", "4");
  });

  it("follows the feed as new levels arrive", () => {
    const feed = feedWith({ you: 0, prospect: 0 });
    renderWith(feed);
    act(() => feed.heard({ you: 0, prospect: 1 }));
    expect(meter("prospect")).toHaveAttribute("data-lit", "5");
  });
});

describe("the notice about the other side", () => {
  it.each([
    ["on", "Speakers", null],
    ["switched", "USB Headset", "Your sound output changed. Zub now hears the other side through USB Headset."],
    ["switched", null, "Your sound output changed. Zub now hears the other side through the new one."],
    ["lost", null, "Your sound output went away, so Zub no longer hears the other side. The call goes on with your microphone."],
    ["unavailable", null, "This computer offers no way to hear the other side, so only your microphone is transcribed."],
  ] as const)("for %s (%s) says %s", (state, device, text) => {
    renderWith(feedWith(undefined, { state, device }));
    if (text === null) expect(screen.queryByTestId("other-side-notice")).toBeNull();
    else expect(screen.getByTestId("other-side-notice")).toHaveTextContent(text);
  });

  it("goes away when dismissed, and comes back with the next change", () => {
    const feed = feedWith(undefined, { state: "lost", device: null });
    renderWith(feed);
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByTestId("other-side-notice")).toBeNull();
    act(() => feed.changed({ state: "switched", device: "Speakers" }));
    expect(screen.getByTestId("other-side-notice")).toHaveAttribute("data-state", "switched");
  });
});
