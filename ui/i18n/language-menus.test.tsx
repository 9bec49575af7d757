import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { currentLanguage, setLanguage } from "./i18n";
import { LanguageMenu } from "./LanguageMenu";
import { LanguagePill } from "./LanguagePill";

beforeAll(() => {
  // jsdom lacks the layout observer the floating list measures its trigger with.
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});

beforeEach(() => {
  localStorage.clear();
  act(() => setLanguage("en"));
});

afterEach(cleanup);

describe.each([
  ["LanguageMenu", () => <LanguageMenu />, "English", "Español"],
  ["LanguagePill", () => <LanguagePill />, "EN", "ES"],
])("%s", (_name, renderMenu, englishTrigger, spanishTrigger) => {
  const trigger = () => screen.getByRole("button", { expanded: false });

  it("shows the current language and lists both with a check on it", async () => {
    const user = userEvent.setup();
    render(renderMenu());
    expect(trigger()).toHaveTextContent(englishTrigger);

    await user.click(trigger());

    const items = screen.getAllByRole("menuitemradio");
    expect(items.map((item) => item.textContent)).toEqual([
      expect.stringContaining("English"),
      expect.stringContaining("Español"),
    ]);
    expect(items[0]).toHaveAttribute("aria-checked", "true");
    expect(items[1]).toHaveAttribute("aria-checked", "false");
  });

  it("switches the language and closes when an item is chosen", async () => {
    const user = userEvent.setup();
    render(renderMenu());

    await user.click(trigger());
    await user.click(screen.getByRole("menuitemradio", { name: /Español/ }));

    expect(currentLanguage()).toBe("es");
    expect(localStorage.getItem("zub_app_language")).toBe("es");
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
    expect(trigger()).toHaveTextContent(spanishTrigger);
  });

  it.each([
    ["Escape", (user: ReturnType<typeof userEvent.setup>) => user.keyboard("{Escape}")],
    ["a press outside", (user: ReturnType<typeof userEvent.setup>) => user.click(document.body)],
  ])("closes without a change on %s", async (_how, close) => {
    const user = userEvent.setup();
    render(renderMenu());
    await user.click(trigger());
    expect(screen.getByRole("menu")).toBeInTheDocument();

    await close(user);

    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
    expect(currentLanguage()).toBe("en");
  });

  it("can be worked from the keyboard", async () => {
    const user = userEvent.setup();
    render(renderMenu());
    trigger().focus();

    await user.keyboard("{Enter}");
    await user.keyboard("{ArrowDown}{Enter}");

    expect(currentLanguage()).toBe("es");
  });
});
