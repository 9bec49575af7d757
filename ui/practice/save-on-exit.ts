// The last save of a practice session whose page is going away: a keepalive request outlives the
// page but only for small bodies, so a long transcript falls back to an ordinary request.
import { serviceHeaders } from "../api/client";
import { pathSegment } from "../api/path-segment";
import type { TrainingSessionSave } from "../api/training";
import { authTokens } from "../auth/token-store";
import { serviceUrl } from "../shell/core-host";

export function saveTrainingSessionOnExit(id: string, session: TrainingSessionSave): void {
  const token = authTokens.current();
  if (!token) return;
  const url = `${serviceUrl()}/api/training/${pathSegment(id)}`;
  const init = { method: "PATCH", headers: serviceHeaders(token), body: JSON.stringify(session) };
  fetch(url, { ...init, keepalive: true })
    .catch(() => fetch(url, init))
    .catch(() => undefined);
}
