import { act, fireEvent, render, screen } from "@testing-library/react";
import { usePresence } from "./presence";
import { SwitchPresence } from "./SwitchPresence";

const EXIT_MS = 300;

// jsdom has no AnimationEvent, so React listens for the prefixed name there (in WebKit it is
// "animationend"); this fires the one React hears.
const animationEnded = (element: Element) => fireEvent(element, new Event("webkitAnimationEnd", { bubbles: true }));

function Panel({ shown, animateInitial }: { shown: boolean; animateInitial?: boolean }) {
  const presence = usePresence(shown, EXIT_MS, { animateInitial });
  if (!presence.mounted) return null;
  return (
    <div data-testid="panel" data-exiting={presence.exiting} data-animate={presence.animate} onAnimationEnd={presence.onAnimationEnd}>
      <span data-testid="inner" />
    </div>
  );
}

function reduceMotion(reduce: boolean) {
  window.matchMedia = ((query: string) => ({
    matches: reduce && query.includes("reduce"),
    addEventListener: () => {},
    removeEventListener: () => {},
  })) as unknown as typeof window.matchMedia;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  delete (window as { matchMedia?: unknown }).matchMedia;
});

describe("usePresence", () => {
  it.each([
    {
      how: "its exit animation ends",
      end: () => {
        animationEnded(screen.getByTestId("panel"));
      },
    },
    {
      how: "the exit's duration passes without an animationend",
      end: () => {
        vi.advanceTimersByTime(EXIT_MS);
      },
    },
  ])("keeps a hidden element while it leaves, until $how", ({ end }) => {
    const view = render(<Panel shown />);
    view.rerender(<Panel shown={false} />);
    expect(screen.getByTestId("panel")).toHaveAttribute("data-exiting", "true");
    act(() => vi.advanceTimersByTime(EXIT_MS - 1));
    expect(screen.getByTestId("panel")).toBeInTheDocument();
    act(end);
    expect(screen.queryByTestId("panel")).toBeNull();
  });

  it("ignores the animations of what is inside the leaving element", () => {
    const view = render(<Panel shown />);
    view.rerender(<Panel shown={false} />);
    animationEnded(screen.getByTestId("inner"));
    expect(screen.getByTestId("panel")).toBeInTheDocument();
  });

  it("drops the element at once for a user who asked for less motion", () => {
    reduceMotion(true);
    const view = render(<Panel shown />);
    view.rerender(<Panel shown={false} />);
    act(() => vi.advanceTimersByTime(0));
    expect(screen.queryByTestId("panel")).toBeNull();
  });

  it("keeps an element that comes back while it leaves, and its timer no longer removes it", () => {
    const view = render(<Panel shown />);
    view.rerender(<Panel shown={false} />);
    view.rerender(<Panel shown />);
    act(() => vi.advanceTimersByTime(EXIT_MS * 2));
    expect(screen.getByTestId("panel")).toHaveAttribute("data-exiting", "false");
  });

  it.each([
    { animateInitial: true, first: "true" },
    { animateInitial: false, first: "false" },
  ])("plays the enter effect of an element there from the start only when asked ($animateInitial), and always after", ({ animateInitial, first }) => {
    const view = render(<Panel shown animateInitial={animateInitial} />);
    expect(screen.getByTestId("panel")).toHaveAttribute("data-animate", first);
    view.rerender(<Panel shown={false} animateInitial={animateInitial} />);
    act(() => vi.advanceTimersByTime(EXIT_MS));
    view.rerender(<Panel shown animateInitial={animateInitial} />);
    expect(screen.getByTestId("panel")).toHaveAttribute("data-animate", "true");
  });
});

describe("SwitchPresence", () => {
  const slot = (value: string) => (
    <SwitchPresence
      value={value}
      keyOf={(shown) => shown.split("?")[0]}
      render={(shown) => <p>{shown}</p>}
      enter={{ opacity: 0, durationMs: 250 }}
      exit={{ opacity: 0, durationMs: EXIT_MS }}
    />
  );

  it("shows the leaving view until its exit has played, then the new one with its enter effect", () => {
    const view = render(slot("/home"));
    expect(screen.getByText("/home").parentElement).not.toHaveClass("motion-enter");
    view.rerender(slot("/library"));
    expect(screen.getByText("/home").parentElement).toHaveClass("motion-exit");
    expect(screen.queryByText("/library")).toBeNull();
    act(() => vi.advanceTimersByTime(EXIT_MS));
    expect(screen.queryByText("/home")).toBeNull();
    expect(screen.getByText("/library").parentElement).toHaveClass("motion-enter");
  });

  it("redraws a view whose key stays without an exit, and lands on the latest view after several switches", () => {
    const view = render(slot("/home"));
    view.rerender(slot("/home?tab=2"));
    expect(screen.getByText("/home?tab=2").parentElement).not.toHaveClass("motion-exit");
    view.rerender(slot("/library"));
    view.rerender(slot("/settings"));
    animationEnded(screen.getByText("/home?tab=2").parentElement!);
    expect(screen.getByText("/settings")).toBeInTheDocument();
    expect(screen.queryByText("/library")).toBeNull();
  });
});
