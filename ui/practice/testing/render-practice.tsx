// Renders a practice screen with the app's text lookup, a fresh cache and a router that shows
// where the screen navigated.
import "../../shell/testing/dom-gaps";
import type { ReactElement } from "react";
import { render } from "@testing-library/react";
import { QueryClientProvider } from "@tanstack/react-query";
import { I18nextProvider } from "react-i18next";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { createQueryClient } from "../../shell/query-client";
import { LocationProbe } from "../../shell/testing/render-app";
import { i18n } from "../../i18n/i18n";

export function renderPractice(path: string, routes: Record<string, ReactElement>) {
  return render(
    <I18nextProvider i18n={i18n}>
      <QueryClientProvider client={createQueryClient()}>
        <MemoryRouter initialEntries={[path]}>
          <Routes>
            {Object.entries(routes).map(([route, element]) => (
              <Route key={route} path={route} element={element} />
            ))}
            <Route path="*" element={null} />
          </Routes>
          <LocationProbe />
        </MemoryRouter>
      </QueryClientProvider>
    </I18nextProvider>,
  );
}
