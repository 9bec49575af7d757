import { act, render } from "@testing-library/react";
import { RelativeTime } from "./RelativeTime";

describe("relative times on screen", () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ["Date", "setInterval", "clearInterval"] }));
  afterEach(() => vi.useRealTimers());

  it("share one timer that keeps them current and stops when the last one goes", () => {
    const ago = (ms: number) => new Date(Date.now() - ms);
    const view = render(
      <p>
        <RelativeTime date={ago(10_000)} /> | <RelativeTime date={ago(50 * 60_000)} />
      </p>,
    );
    expect(view.container).toHaveTextContent("just now | 50m ago");
    expect(vi.getTimerCount()).toBe(1);
    act(() => vi.advanceTimersByTime(10 * 60_000));
    expect(view.container).toHaveTextContent("10m ago | 1h ago");
    view.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
