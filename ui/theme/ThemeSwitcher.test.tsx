import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, expect, it } from "vitest";
import { installFakeColorScheme, type FakeColorScheme } from "./fake-color-scheme";
import { setTheme } from "./theme-store";
import { ThemeSwitcher } from "./ThemeSwitcher";

let scheme: FakeColorScheme;
const root = () => document.documentElement;
const isDark = () => root().classList.contains("dark");

beforeEach(() => {
  scheme = installFakeColorScheme(false);
  setTheme("system");
  root().className = "";
  localStorage.clear();
});

afterEach(() => {
  cleanup();
  scheme.restore();
});

it("shows three English segments with the stored choice checked", () => {
  render(<ThemeSwitcher />);
  const radios = screen.getAllByRole("radio");
  expect(radios.map((radio) => radio.textContent)).toEqual(["Light", "Dark", "System"]);
  expect(screen.getByRole("radio", { name: "System" })).toHaveAttribute("aria-checked", "true");
});

it("re-applies the theme when shown, so later changes fade", () => {
  render(<ThemeSwitcher />);
  expect(root().classList.contains("theme-transitioning")).toBe(true);
});

it("applies and stores a chosen segment", async () => {
  const user = userEvent.setup();
  render(<ThemeSwitcher />);

  await user.click(screen.getByRole("radio", { name: "Dark" }));

  expect(isDark()).toBe(true);
  expect(localStorage.getItem("zub_theme")).toBe("dark");
  expect(screen.getByRole("radio", { name: "Dark" })).toHaveAttribute("aria-checked", "true");
});

it("moves the choice with the arrow keys", async () => {
  const user = userEvent.setup();
  render(<ThemeSwitcher />);
  screen.getByRole("radio", { name: "System" }).focus();

  await user.keyboard("{ArrowRight}");
  expect(screen.getByRole("radio", { name: "Light" })).toHaveFocus();
  expect(localStorage.getItem("zub_theme")).toBe("light");

  await user.keyboard("{ArrowLeft}");
  expect(localStorage.getItem("zub_theme")).toBe("system");
});

it("follows the system while shown under System, and not after it is gone", () => {
  const { unmount } = render(<ThemeSwitcher />);

  act(() => scheme.setDark(true));
  expect(isDark()).toBe(true);

  unmount();
  act(() => scheme.setDark(false));
  expect(isDark()).toBe(true);
});
