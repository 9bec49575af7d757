// The sidebar items, their number keys and the command palette's entries: one table each,
// read by the sidebar, the key handler and the palette alike.
import type { LucideIcon } from "lucide-react";
import { BookOpen, GraduationCap, House, Mic, Settings } from "lucide-react";

export interface NavItem {
  path: string;
  icon: LucideIcon;
  /** Key in the "common" texts. */
  labelKey: string;
  shortcut: string;
}

export const NAV_ITEMS: readonly NavItem[] = [
  { path: "/", icon: House, labelKey: "nav.home", shortcut: "1" },
  { path: "/call", icon: Mic, labelKey: "nav.record", shortcut: "2" },
  { path: "/library", icon: BookOpen, labelKey: "nav.library", shortcut: "3" },
  { path: "/training", icon: GraduationCap, labelKey: "nav.training", shortcut: "4" },
  { path: "/settings", icon: Settings, labelKey: "nav.settings", shortcut: "5" },
];

/** Whether a sidebar item is the current one: Home only on "/", the others on their path and below. */
export function isNavItemActive(item: NavItem, pathname: string): boolean {
  if (item.path === "/") return pathname === "/";
  return pathname === item.path || pathname.startsWith(`${item.path}/`);
}

export type PaletteGroup = "Navigation" | "Actions";

export interface PaletteEntry {
  group: PaletteGroup;
  label: string;
  /** Shown at the right edge; a label only, it binds no key. */
  shortcutLabel: string;
  /** Where selecting it goes; entries without one only close the palette. */
  path?: string;
}

// The palette speaks English in every UI language.
export const PALETTE_ENTRIES: readonly PaletteEntry[] = [
  { group: "Navigation", label: "Go to Home", shortcutLabel: "⌘H", path: "/" },
  { group: "Navigation", label: "Start Recording", shortcutLabel: "⌘R", path: "/call" },
  { group: "Navigation", label: "Call Library", shortcutLabel: "⌘L", path: "/library" },
  { group: "Navigation", label: "Settings", shortcutLabel: "⌘,", path: "/settings" },
  { group: "Actions", label: "Generate Summary", shortcutLabel: "⌘S" },
  { group: "Actions", label: "Draft Follow-up Email", shortcutLabel: "⌘E" },
  { group: "Actions", label: "Add Todo", shortcutLabel: "⌘T" },
  { group: "Actions", label: "Search Calls", shortcutLabel: "⌘F" },
];
