// The route table of the signed-in screens. It lives at the top of the tree because it is the
// one place that knows every area; the shell only renders what it is given.
import { Navigate, Route, Routes, type Location } from "react-router-dom";
import { CalendarConnectionsPanel } from "./home/CalendarConnectionsPanel";
import { HomeDashboard } from "./home/HomeDashboard";
import { CallRoute } from "./practice/CallRoute";
import { PracticeDashboard } from "./practice/PracticeDashboard";
import { PracticeSessionDetail } from "./practice/PracticeSessionDetail";
import { AssistantChat } from "./review/AssistantChat";
import { CallDetailScreen } from "./review/CallDetailScreen";
import { CallLibraryScreen } from "./review/CallLibraryScreen";
import { SettingsScreen } from "./settings/SettingsScreen";

export function AppRoutes({ location }: { location: Location }) {
  return (
    <Routes location={location}>
      <Route path="/" element={<HomeDashboard renderChat={(chat) => <AssistantChat {...chat} />} />} />
      <Route path="/call" element={<CallRoute />} />
      <Route path="/call/:id" element={<CallDetailScreen />} />
      <Route path="/training" element={<PracticeDashboard />} />
      <Route path="/training/:id" element={<PracticeSessionDetail />} />
      <Route path="/library" element={<CallLibraryScreen />} />
      <Route path="/settings" element={<SettingsScreen integrationsPanel={<CalendarConnectionsPanel />} />} />
      {/* The page is first loaded as /index.html; anything unknown also lands on Home. */}
      <Route path="*" element={<Navigate to="/" replace />} />
    </Routes>
  );
}
