// The route table of the signed-in screens. It lives at the top of the tree because it is the
// one place that knows every area; the shell only renders what it is given.
import { Navigate, Route, Routes, type Location } from "react-router-dom";
import { HomePlaceholder } from "./home/HomePlaceholder";
import { LiveCallPlaceholder } from "./live_call/LiveCallPlaceholder";
import { CallDetailScreen } from "./review/CallDetailScreen";
import { CallLibraryScreen } from "./review/CallLibraryScreen";
import { PracticeDashboardPlaceholder } from "./practice/PracticeDashboardPlaceholder";
import { PracticeSessionPlaceholder } from "./practice/PracticeSessionPlaceholder";
import { SettingsPlaceholder } from "./settings/SettingsPlaceholder";

export function AppRoutes({ location }: { location: Location }) {
  return (
    <Routes location={location}>
      <Route path="/" element={<HomePlaceholder />} />
      <Route path="/call" element={<LiveCallPlaceholder />} />
      <Route path="/call/:id" element={<CallDetailScreen />} />
      <Route path="/training" element={<PracticeDashboardPlaceholder />} />
      <Route path="/training/:id" element={<PracticeSessionPlaceholder />} />
      <Route path="/library" element={<CallLibraryScreen />} />
      <Route path="/settings" element={<SettingsPlaceholder />} />
      {/* The page is first loaded as /index.html; anything unknown also lands on Home. */}
      <Route path="*" element={<Navigate to="/" replace />} />
    </Routes>
  );
}
