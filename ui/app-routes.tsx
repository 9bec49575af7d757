// The route table of the signed-in screens. It lives at the top of the tree because it is the
// one place that knows every area; the shell only renders what it is given.
// Home is drawn at start and stays in the first script; every other screen is its own chunk,
// fetched from the embedded assets when it is first opened, so the engine parses and compiles
// less before the splash and the home screen can paint.
import { lazy, Suspense } from "react";
import { Navigate, Route, Routes, type Location } from "react-router-dom";
import { HomeDashboard } from "./home/HomeDashboard";
import { AssistantChat } from "./review/AssistantChat";

const CallRoute = lazy(() => import("./practice/CallRoute").then((module) => ({ default: module.CallRoute })));
const CallDetailScreen = lazy(() => import("./review/CallDetailScreen").then((module) => ({ default: module.CallDetailScreen })));
const CallLibraryScreen = lazy(() => import("./review/CallLibraryScreen").then((module) => ({ default: module.CallLibraryScreen })));
const PracticeDashboard = lazy(() => import("./practice/PracticeDashboard").then((module) => ({ default: module.PracticeDashboard })));
const PracticeSessionDetail = lazy(() => import("./practice/PracticeSessionDetail").then((module) => ({ default: module.PracticeSessionDetail })));
const SettingsScreen = lazy(() => import("./settings/SettingsScreen").then((module) => ({ default: module.SettingsScreen })));
const CalendarConnectionsPanel = lazy(() =>
  import("./home/CalendarConnectionsPanel").then((module) => ({ default: module.CalendarConnectionsPanel })),
);

export function AppRoutes({ location }: { location: Location }) {
  return (
    // A screen's chunk is one embedded file away: nothing is drawn for the moment it takes.
    <Suspense fallback={null}>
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
    </Suspense>
  );
}
