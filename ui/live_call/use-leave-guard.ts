// While a call records, leaving /call by a link or a navigation key is held back and handed to
// the screen, which asks the user first. Listeners run in the capture phase, ahead of the
// shell's own handlers.
import { useEffect, useRef } from "react";
import { shortcutFor } from "../shell/shortcuts";

export function useLeaveGuard(active: boolean, currentPath: string, onAttempt: (path: string) => void): void {
  const latest = useRef(onAttempt);
  useEffect(() => {
    latest.current = onAttempt;
  });

  useEffect(() => {
    if (!active) return;
    const here = () => currentPath;
    const onClick = (event: MouseEvent) => {
      const link = (event.target as Element | null)?.closest?.("a[href]") as HTMLAnchorElement | null;
      if (!link) return;
      const path = new URL(link.href, window.location.href).pathname;
      if (path === here()) return;
      event.preventDefault();
      event.stopPropagation();
      latest.current(path);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      const action = shortcutFor(event);
      if (action?.type !== "navigate" || action.path === here()) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      latest.current(action.path);
    };
    document.addEventListener("click", onClick, true);
    window.addEventListener("keydown", onKeyDown, true);
    return () => {
      document.removeEventListener("click", onClick, true);
      window.removeEventListener("keydown", onKeyDown, true);
    };
  }, [active, currentPath]);
}
