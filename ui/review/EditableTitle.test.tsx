import { fireEvent, render, screen } from "@testing-library/react";
import { EditableTitle, TITLE_MAX_LENGTH } from "./EditableTitle";

type Step = (field: HTMLElement) => void;
const type = (value: string): Step => (field) => fireEvent.change(field, { target: { value } });
const startWord: Step = (field) => fireEvent.compositionStart(field);
const endWord: Step = (field) => fireEvent.compositionEnd(field);
const enter = (init: KeyboardEventInit = {}): Step => (field) => fireEvent.keyDown(field, { key: "Enter", keyCode: 13, ...init });
const clickSave: Step = () => fireEvent.click(screen.getByRole("button", { name: "Save title" }));

function editTitle(steps: Step[]) {
  const onSave = vi.fn(async (_text: string) => {});
  render(<EditableTitle title="Kickoff" untitled="Untitled Call" onSave={onSave} />);
  fireEvent.click(screen.getByRole("button", { name: "Edit title" }));
  const field = screen.getByRole("textbox", { name: "Title" });
  for (const step of steps) step(field);
  return onSave.mock.calls.map(([text]) => text);
}

describe("the title editor", () => {
  it.each<[string, Step[], string[]]>([
    ["Enter saves what was typed", [type("Demo"), enter()], ["Demo"]],
    ["Enter that picks a word while composing saves nothing", [startWord, type("にほ"), enter({ isComposing: true })], []],
    // WebKit's order: the composition ends, then the Enter that ended it arrives with key code 229.
    ["Enter that ended a composition in WebKit saves nothing", [startWord, type("日本"), endWord, enter({ keyCode: 229 })], []],
    ["the check saves nothing while a word is half composed", [startWord, type("にほ"), clickSave], []],
    ["Enter after the word is chosen saves it", [startWord, type("日本"), endWord, enter({ keyCode: 229 }), enter()], ["日本"]],
  ])("%s", (_case, steps, saved) => {
    expect(editTitle(steps)).toEqual(saved);
  });

  it("saves at most the longest title, never half an emoji", () => {
    const long = "x".repeat(TITLE_MAX_LENGTH - 1) + "😀😀";
    const [saved] = editTitle([type(long), enter()]);
    expect(Array.from(saved)).toHaveLength(TITLE_MAX_LENGTH);
    expect(saved.endsWith("x😀")).toBe(true);
    expect(screen.queryByRole("textbox")).toBeNull();
  });
});
