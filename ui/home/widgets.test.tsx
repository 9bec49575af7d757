import { fireEvent, render, screen, within } from "@testing-library/react";
import type { PendingAction, RecentCallItem } from "./dashboard-views";
import { PendingActionsWidget } from "./PendingActionsWidget";
import { RecentCallsWidget, healthTone } from "./RecentCallsWidget";
import { TrendIcon } from "./TrendIcon";

const action = (id: string, isOverdue: boolean, source: PendingAction["source"] = "manual"): PendingAction => ({
  id,
  content: `Do ${id}`,
  source,
  callTitle: `Call of ${id}`,
  callId: "c",
  dueDate: 0,
  isOverdue,
});

describe("PendingActionsWidget", () => {
  it.each([
    ["nothing", [], "All caught up!", []],
    ["only items on time", [action("a", false), action("b", false, "ai_suggested"), action("c", false), action("d", false)], "4 pending", ["Do a", "Do b", "Do c"]],
    ["some overdue", [action("a", true), action("b", false), action("c", true), action("d", true), action("e", true)], "4 overdue", ["Do a", "Do c", "Do d"]],
  ])("with %s", (_, actions, heading, rows) => {
    render(<PendingActionsWidget actions={actions} onComplete={() => {}} onViewAll={() => {}} />);
    const widget = screen.getByRole("region", { name: "Action items" });
    expect(widget).toHaveTextContent(heading);
    expect(within(widget).queryAllByRole("checkbox").map((box) => box.getAttribute("aria-label"))).toEqual(rows);
  });

  it("tags AI suggestions and completes the row's item", () => {
    const onComplete = vi.fn();
    render(<PendingActionsWidget actions={[action("a", false, "ai_suggested"), action("b", false)]} onComplete={onComplete} onViewAll={() => {}} />);
    expect(screen.getAllByText("AI")).toHaveLength(1);
    fireEvent.click(screen.getByRole("checkbox", { name: "Do b" }));
    expect(onComplete).toHaveBeenCalledWith(expect.objectContaining({ id: "b" }));
  });
});

describe("RecentCallsWidget", () => {
  const item: RecentCallItem = { id: "c1", title: "Kickoff", date: new Date(0), duration: 754, health: 71, goalsAchieved: 2, goalsTotal: 3 };

  it.each([
    ["a start", item, "2d ago · 12m · Goals: 2/3"],
    ["no start, its time left out", { ...item, date: null }, "12m · Goals: 2/3"],
  ])("starts folded, unfolds to rows that open their call, for a call with %s", (_, shown, line) => {
    const onOpen = vi.fn();
    render(<RecentCallsWidget items={[shown]} onOpenCall={onOpen} onViewAll={() => {}} formatRelative={() => "2d ago"} defaultCollapsed />);
    expect(screen.queryByText("Kickoff")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Recent Calls (1)" }));
    const row = screen.getByRole("button", { name: /Kickoff/ });
    // The whole line, exactly: a missing start leaves no empty slot or stray separator.
    expect(within(row).getByText(line)).toBeInTheDocument();
    expect(row).toHaveTextContent("71%");
    fireEvent.click(row);
    expect(onOpen).toHaveBeenCalledWith("c1");
  });

  it.each([
    [70, "emerald"],
    [69, "yellow"],
    [40, "yellow"],
    [39, "red"],
  ])("colours health %s %s", (health, colour) => {
    expect(healthTone(health)).toContain(colour);
  });
});

describe("TrendIcon", () => {
  it.each([
    ["stable", true, "text-muted-foreground"],
    ["up", true, "text-emerald-500"],
    ["down", true, "text-amber-500"],
    ["up", false, "text-amber-500"],
    ["down", false, "text-emerald-500"],
  ] as const)("%s with up good %s is %s", (trend, upIsGood, colour) => {
    const { container } = render(<TrendIcon trend={trend} upIsGood={upIsGood} />);
    expect(container.querySelector("svg")).toHaveClass(colour);
  });
});
