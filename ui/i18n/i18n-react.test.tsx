import { act, render, screen } from "@testing-library/react";
import { useTranslation } from "react-i18next";
import { beforeEach, expect, it } from "vitest";
import { setLanguage } from "./i18n";

function SidebarLabel() {
  const { t } = useTranslation();
  return <span data-testid="sidebar">{t("nav.library")}</span>;
}

function OnboardingTitle() {
  const { t } = useTranslation("onboarding");
  return <h1>{t("title")}</h1>;
}

function PracticeStreak({ days }: { days: number }) {
  const { t } = useTranslation("training");
  return <p data-testid="streak">{t("stats.streakDays", { count: days })}</p>;
}

beforeEach(() => {
  localStorage.clear();
  act(() => setLanguage("en"));
});

it("switches every mounted text at once when the language changes", () => {
  render(
    <>
      <SidebarLabel />
      <OnboardingTitle />
      <PracticeStreak days={4} />
    </>,
  );
  expect(screen.getByTestId("sidebar")).toHaveTextContent("Library");
  expect(screen.getByRole("heading")).toHaveTextContent("Let's set up your Zub");

  act(() => setLanguage("es"));

  expect(screen.getByTestId("sidebar")).toHaveTextContent("Biblioteca");
  expect(screen.getByRole("heading")).toHaveTextContent("Configuremos tu Zub");
  expect(screen.getByTestId("streak")).toHaveTextContent("4 días de racha");
});
