import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useBlink } from "./use-blink";

describe("useBlink", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.spyOn(document, "hasFocus").mockReturnValue(true);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("switches every mark together once a second while enabled and the window is in front", () => {
    const first = renderHook(() => useBlink(true));
    const second = renderHook(() => useBlink(true));
    const seen = [[first.result.current, second.result.current]];
    for (let beat = 0; beat < 4; beat++) {
      act(() => void vi.advanceTimersByTime(1000));
      seen.push([first.result.current, second.result.current]);
    }
    expect(seen).toEqual([[false, false], [true, true], [false, false], [true, true], [false, false]]);
    first.unmount();
    second.unmount();
  });

  it("stays off while disabled, and stops with the window in the background", () => {
    const { result, rerender } = renderHook(({ enabled }) => useBlink(enabled), { initialProps: { enabled: false } });
    act(() => void vi.advanceTimersByTime(3000));
    expect(result.current).toBe(false);

    rerender({ enabled: true });
    act(() => void vi.advanceTimersByTime(1000));
    expect(result.current).toBe(true);

    vi.mocked(document.hasFocus).mockReturnValue(false);
    act(() => void window.dispatchEvent(new Event("blur")));
    expect(result.current).toBe(false);
    act(() => void vi.advanceTimersByTime(5000));
    expect(result.current).toBe(false);
  });
});
