import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { QueryClientProvider } from "@tanstack/react-query";
import { I18nextProvider } from "react-i18next";
import { BrowserRouter } from "react-router-dom";
import "./styles.css";
import "./common/motion/motion.css";
import { AppRoutes } from "./app-routes";
import { AuthProvider } from "./auth/auth-context";
import { AuthSession } from "./auth/auth-session";
import { OnboardingScreen } from "./onboarding/OnboardingScreen";
import { AppRoot } from "./shell/AppRoot";
import { AppErrorBoundary } from "./shell/AppErrorBoundary";
import { createQueryClient, followWindowFocus } from "./shell/query-client";
import { startAtHomeRoute } from "./shell/start-path";
import { isDesktopHost } from "./shell/core-host";
import { desktopUpdater } from "./update/host-updater";
import { UpdateBanner } from "./update/UpdateBanner";
import { UpdateController } from "./update/update-controller";
import { i18n } from "./i18n/i18n";

// Every module of the bundle has run by here: start-up probes read this mark against the script's
// arrival and the first paint.
performance.mark("zub:modules-evaluated");

startAtHomeRoute();
const queryClient = createQueryClient();
followWindowFocus(queryClient);
const session = new AuthSession();
// Owned by the app root for the whole run: the first check 5 s after start, then on request.
const updateController = new UpdateController({ host: desktopUpdater });
if (isDesktopHost()) updateController.start();

// The page loads this script without holding up its parsing, so the window paints the page's own
// splash while the script is fetched and compiled. Should the script run before the page is
// parsed, the app waits for the whole page, its splash included, before drawing over it.
function whenPageParsed(then: () => void): void {
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", then, { once: true });
  else then();
}

function renderApp(): void {
  createRoot(document.getElementById("root")!).render(
    <StrictMode>
      <AppErrorBoundary>
        <I18nextProvider i18n={i18n}>
          <QueryClientProvider client={queryClient}>
            <AuthProvider session={session}>
              <BrowserRouter>
                <AppRoot
                  renderRoutes={(location) => <AppRoutes location={location} />}
                  renderOnboarding={(props) => <OnboardingScreen {...props} />}
                  overlay={<UpdateBanner controller={updateController} />}
                />
              </BrowserRouter>
            </AuthProvider>
          </QueryClientProvider>
        </I18nextProvider>
      </AppErrorBoundary>
    </StrictMode>,
  );
}

whenPageParsed(renderApp);
