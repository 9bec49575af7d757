import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import type { Location } from "react-router-dom";
import { EASE_OUT_EXPO, type EnterFrom } from "../common/motion/enter";
import { SwitchPresence } from "../common/motion/SwitchPresence";
import { useLocation, useNavigate } from "react-router-dom";
import { useCallIndicator } from "./call-indicator";
import { CommandPalette } from "./CommandPalette";
import { FeedbackDialog } from "./FeedbackDialog";
import { shortcutFor } from "./shortcuts";
import { Sidebar } from "./Sidebar";
import { OPEN_FEEDBACK_EVENT, onWindowEvent, requestFeedbackDialog } from "./window-events";

const PAGE_ENTER: EnterFrom = { opacity: 0, y: 8, durationMs: 250, ease: EASE_OUT_EXPO };
const PAGE_EXIT: EnterFrom = { opacity: 0, y: -8, durationMs: 250, ease: EASE_OUT_EXPO };
const pathOf = (location: Location) => location.pathname;

/** Renders the screen for a location; the layout keeps the leaving screen on its old location while it fades. */
export type RenderRoutes = (location: Location) => ReactNode;

/** The signed-in frame: sidebar, the current screen with its page transition, palette and feedback. */
export function AppLayout({ renderRoutes }: { renderRoutes: RenderRoutes }) {
  const navigate = useNavigate();
  const location = useLocation();
  const { pathname } = location;
  const callActive = useCallIndicator();
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [feedbackOpen, setFeedbackOpen] = useState(false);

  useEffect(() => onWindowEvent(OPEN_FEEDBACK_EVENT, () => setFeedbackOpen(true)), []);

  // While a dialog is up, keys belong to it: nothing navigates behind it.
  const overlays = useRef({ paletteOpen, feedbackOpen });
  overlays.current = { paletteOpen, feedbackOpen };
  // A key for the screen already shown does nothing: going there again would drop what the screen
  // was opened with (the meeting a call was started for, and so its prep brief).
  const shownPath = useRef("");
  shownPath.current = pathname + location.search;

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const action = shortcutFor(event);
      if (!action) return;
      if (overlays.current.feedbackOpen) return;
      if (overlays.current.paletteOpen && action.type !== "toggle-palette") return;
      switch (action.type) {
        case "navigate":
          if (action.path !== shownPath.current) navigate(action.path);
          break;
        case "open-feedback":
          requestFeedbackDialog();
          break;
        case "open-palette":
          event.preventDefault();
          setPaletteOpen(true);
          break;
        case "toggle-palette":
          event.preventDefault();
          setPaletteOpen((open) => !open);
          break;
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [navigate]);

  const onFeedbackOpenChange = useCallback((open: boolean) => setFeedbackOpen(open), []);

  return (
    <div className="relative flex h-screen w-screen overflow-hidden bg-background text-foreground">
      <DecorativeBackground />
      <Sidebar callActive={callActive} />
      <main className="scrollbar-thin relative z-0 flex-1 overflow-y-auto overflow-x-hidden">
        <SwitchPresence value={location} keyOf={pathOf} render={renderRoutes} enter={PAGE_ENTER} exit={PAGE_EXIT} className="flex min-h-full flex-col" />
      </main>
      <CommandPalette open={paletteOpen} onOpenChange={setPaletteOpen} />
      <FeedbackDialog open={feedbackOpen} onOpenChange={onFeedbackOpenChange} />
    </div>
  );
}

// The soft colour washes behind every screen, painted as radial gradients on one layer: the
// same look as blurred shapes, without a filtered layer per shape to keep in memory.
function DecorativeBackground() {
  return <div aria-hidden className="bg-washes pointer-events-none absolute inset-0" />;
}
