// Renders the shell as the app does, around a tiny route table, for component tests.
import "./dom-gaps";
import type { ReactNode } from "react";
import { render } from "@testing-library/react";
import { QueryClientProvider } from "@tanstack/react-query";
import { I18nextProvider } from "react-i18next";
import { MemoryRouter, Route, Routes, useLocation, type Location } from "react-router-dom";
import { AuthProvider } from "../../auth/auth-context";
import { AuthSession } from "../../auth/auth-session";
import { TokenStore } from "../../auth/token-store";
import type { UserRecord } from "../../auth/user-record";
import { AppRoot } from "../AppRoot";
import { createQueryClient } from "../query-client";
import { englishI18n } from "./shell-texts";

export const TEST_SCREENS: Record<string, string> = {
  "/": "HOME",
  "/call": "RECORD",
  "/library": "LIBRARY",
  "/training": "TRAINING",
  "/settings": "SETTINGS",
};

export function TestRoutes({ location }: { location: Location }) {
  return (
    <Routes location={location}>
      {Object.entries(TEST_SCREENS).map(([path, name]) => (
        <Route key={path} path={path} element={<h1>{name}</h1>} />
      ))}
    </Routes>
  );
}

/** Shows the current path and search, so tests can tell where the app went, and what it carried there. */
export function LocationProbe() {
  const location = useLocation();
  return (
    <output data-testid="location" data-state={JSON.stringify(location.state ?? null)}>
      {location.pathname + location.search}
    </output>
  );
}

export interface RenderAppOptions {
  path?: string;
  /** What the first location carries, as a screen that navigated there would give it. */
  state?: unknown;
  session?: AuthSession;
  validate?: (token: string) => Promise<UserRecord | null>;
  children?: ReactNode;
}

export function renderApp(options: RenderAppOptions = {}) {
  const session =
    options.session ?? new AuthSession({ tokens: new TokenStore(), validate: options.validate ?? (async () => null) });
  const queryClient = createQueryClient();
  const i18n = englishI18n();
  const result = render(
    <I18nextProvider i18n={i18n}>
      <QueryClientProvider client={queryClient}>
        <AuthProvider session={session}>
          <MemoryRouter initialEntries={[{ pathname: options.path ?? "/", state: options.state }]}>
            <AppRoot
              renderRoutes={(location) => <TestRoutes location={location} />}
              renderOnboarding={({ onSkip, onComplete }) => (
                <div>
                  <h1>ONBOARDING</h1>
                  <button onClick={onSkip}>skip</button>
                  <button onClick={() => void onComplete()}>complete</button>
                </div>
              )}
            />
            <LocationProbe />
            {options.children}
          </MemoryRouter>
        </AuthProvider>
      </QueryClientProvider>
    </I18nextProvider>,
  );
  return { ...result, session, queryClient, i18n };
}
