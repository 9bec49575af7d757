// Renders the review screens as the app does (texts, cache, router) for component tests.
import "../../shell/testing/dom-gaps";
import type { ReactNode } from "react";
import { render } from "@testing-library/react";
import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { I18nextProvider } from "react-i18next";
import { MemoryRouter, Route, Routes, useLocation, useNavigate } from "react-router-dom";
import { createQueryClient } from "../../shell/query-client";
import { englishI18n } from "../../shell/testing/shell-texts";
import { CallLibraryScreen } from "../CallLibraryScreen";
import { CallDetailScreen } from "../CallDetailScreen";

/** A cache with the app's policies, minus the waits between retries. */
export function testQueryClient(): QueryClient {
  const client = createQueryClient();
  client.setDefaultOptions({
    queries: { ...client.getDefaultOptions().queries, retry: false },
    mutations: { ...client.getDefaultOptions().mutations, retryDelay: 0 },
  });
  return client;
}

let navigateTo: (path: string) => void = () => {};

function Probe() {
  const location = useLocation();
  navigateTo = useNavigate();
  return <output data-testid="location">{location.pathname}</output>;
}

export function navigate(path: string) {
  navigateTo(path);
}

export function renderReview(path: string, client: QueryClient = testQueryClient(), extra?: ReactNode) {
  const view = render(
    <I18nextProvider i18n={englishI18n()}>
      <QueryClientProvider client={client}>
        <MemoryRouter initialEntries={[path]}>
          <Routes>
            <Route path="/library" element={<CallLibraryScreen />} />
            <Route path="/call/:id" element={<CallDetailScreen />} />
            <Route path="*" element={<h1>ELSEWHERE</h1>} />
          </Routes>
          <Probe />
          {extra}
        </MemoryRouter>
      </QueryClientProvider>
    </I18nextProvider>,
  );
  return { ...view, client };
}
