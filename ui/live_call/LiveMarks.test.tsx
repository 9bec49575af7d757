import { render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { StatusDot } from "./LiveMarks";

describe("StatusDot", () => {
  beforeEach(() => vi.spyOn(document, "hasFocus").mockReturnValue(true));
  afterEach(() => vi.restoreAllMocks());

  it.each([
    { seconds: 0, paused: false, halo: true },
    { seconds: 1.6, paused: false, halo: false },
    { seconds: 2.2, paused: false, halo: true },
    { seconds: 2, paused: true, halo: false },
  ])("at $seconds s of the call clock (paused: $paused) shows its halo: $halo", ({ seconds, paused, halo }) => {
    render(<StatusDot seconds={seconds} paused={paused} />);
    expect(screen.getByTestId("status-halo").style.visibility).toBe(halo ? "visible" : "hidden");
  });

  it("keeps still while the window is in the background", () => {
    vi.mocked(document.hasFocus).mockReturnValue(false);
    render(<StatusDot seconds={4} paused={false} />);
    expect(screen.getByTestId("status-halo").style.visibility).toBe("hidden");
  });
});
