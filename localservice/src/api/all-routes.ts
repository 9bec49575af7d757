import type { AppContext } from "../app-context.js";
import type { Route } from "../http/router.js";
import { authRoutes } from "./auth-routes.js";
import { settingsRoutes } from "./settings-routes.js";
import { feedbackRoutes } from "./feedback-routes.js";
import { callRoutes } from "./calls-routes.js";
import { aiRoutes } from "./ai-routes.js";
import { chatRoutes } from "./chat-routes.js";
import { calendarRoutes } from "./calendar-routes.js";
import { trainingRoutes } from "./training-routes.js";
import { transcriptionRoutes } from "./transcription-routes.js";
import { releaseRoutes } from "./release-routes.js";
import { realtimeRoutes } from "./realtime-routes.js";
import { desktopAuthRoutes } from "../pages/desktop-auth.js";
import { legalRoutes } from "../pages/legal.js";
import { calendarConsentRoutes } from "../pages/calendar-consent.js";
import { calendarEventRoutes } from "../pages/calendar-event.js";

export function allRoutes(app: AppContext): Route[] {
  return [
    ...authRoutes(app),
    ...settingsRoutes(app),
    ...feedbackRoutes(app),
    ...callRoutes(app),
    ...aiRoutes(),
    ...chatRoutes(app),
    ...calendarRoutes(app),
    ...trainingRoutes(app),
    ...transcriptionRoutes(app),
    ...releaseRoutes(app),
    ...realtimeRoutes(app),
    ...desktopAuthRoutes(app),
    ...legalRoutes(),
    ...calendarConsentRoutes(app),
    ...calendarEventRoutes(),
  ];
}
