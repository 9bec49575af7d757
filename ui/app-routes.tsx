// The route table of the signed-in screens. It lives at the top of the tree because it is the
// one place that knows every area; the shell only renders what it is given.
import { Navigate, Route, Routes, type Location } from "react-router-dom";
import { HomePlaceholder } from "./home/HomePlaceholder";
import { CallDetailPlaceholder } from "./review/CallDetailPlaceholder";
import { CallLibraryPlaceholder } from "./review/CallLibraryPlaceholder";
import { CallRoute } from "./practice/CallRoute";
import { PracticeDashboard } from "./practice/PracticeDashboard";
import { PracticeSessionDetail } from "./practice/PracticeSessionDetail";
import { SettingsPlaceholder } from "./settings/SettingsPlaceholder";

export function AppRoutes({ location }: { location: Location }) {
  return (
    <Routes location={location}>
      <Route path="/" element={<HomePlaceholder />} />
      <Route path="/call" element={<CallRoute />} />
      <Route path="/call/:id" element={<CallDetailPlaceholder />} />
      <Route path="/training" element={<PracticeDashboard />} />
      <Route path="/training/:id" element={<PracticeSessionDetail />} />
      <Route path="/library" element={<CallLibraryPlaceholder />} />
      <Route path="/settings" element={<SettingsPlaceholder />} />
      {/* The page is first loaded as /index.html; anything unknown also lands on Home. */}
      <Route path="*" element={<Navigate to="/" replace />} />
    </Routes>
  );
}
