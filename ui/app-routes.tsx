// The route table of the signed-in screens. It lives at the top of the tree because it is the
// one place that knows every area; the shell only renders what it is given.
import { Navigate, Route, Routes, type Location } from "react-router-dom";
import { CalendarConnectionsPanel } from "./home/CalendarConnectionsPanel";
import { HomeDashboard } from "./home/HomeDashboard";
import { LiveCallPlaceholder } from "./live_call/LiveCallPlaceholder";
import { CallDetailPlaceholder } from "./review/CallDetailPlaceholder";
import { CallLibraryPlaceholder } from "./review/CallLibraryPlaceholder";
import { PracticeDashboardPlaceholder } from "./practice/PracticeDashboardPlaceholder";
import { PracticeSessionPlaceholder } from "./practice/PracticeSessionPlaceholder";
import { SettingsScreen } from "./settings/SettingsScreen";

export function AppRoutes({ location }: { location: Location }) {
  return (
    <Routes location={location}>
      <Route path="/" element={<HomeDashboard />} />
      <Route path="/call" element={<LiveCallPlaceholder />} />
      <Route path="/call/:id" element={<CallDetailPlaceholder />} />
      <Route path="/training" element={<PracticeDashboardPlaceholder />} />
      <Route path="/training/:id" element={<PracticeSessionPlaceholder />} />
      <Route path="/library" element={<CallLibraryPlaceholder />} />
      <Route path="/settings" element={<SettingsScreen integrationsPanel={<CalendarConnectionsPanel />} />} />
      {/* The page is first loaded as /index.html; anything unknown also lands on Home. */}
      <Route path="*" element={<Navigate to="/" replace />} />
    </Routes>
  );
}
