import * as Tooltip from "@radix-ui/react-tooltip";
import { MessageSquarePlus, User } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Link, useLocation } from "react-router-dom";
import { useAuth } from "../auth/auth-context";
import { displayName } from "../auth/user-record";
import { fixedEnglish } from "../i18n/fixed-english";
import { useUiLanguage } from "../i18n/use-ui-language";
import { KeyCap } from "./KeyCap";
import { isNavItemActive, NAV_ITEMS } from "./navigation";
import { shellText } from "./shell-texts";
import { useBlink } from "./use-blink";
import { requestFeedbackDialog } from "./window-events";

// A call is running: a red dot with a halo that blinks once a second (see use-blink.ts for why
// it is not a CSS animation). On the call screen itself the header's dot blinks with the call
// clock, so these stay still there and the page redraws once a second rather than twice.
function PulsingDot({ className, blinking }: { className: string; blinking: boolean }) {
  const halo = useBlink(blinking);
  return (
    <span className={`absolute flex h-2.5 w-2.5 ${className}`} aria-hidden>
      {halo && <span className="absolute inline-flex h-full w-full scale-[1.8] rounded-full bg-red-500/40" />}
      <span className="relative inline-flex h-2.5 w-2.5 rounded-full bg-red-500" />
    </span>
  );
}

function SidebarTooltip({ label, keyCap, children }: { label: string; keyCap: string; children: React.ReactNode }) {
  return (
    <Tooltip.Root>
      <Tooltip.Trigger asChild>{children}</Tooltip.Trigger>
      <Tooltip.Portal>
        <Tooltip.Content
          side="right"
          sideOffset={10}
          className="z-50 flex items-center gap-2 rounded-lg border border-border bg-popover px-2.5 py-1.5 text-xs font-medium text-popover-foreground shadow-md"
        >
          {label}
          <KeyCap>{keyCap}</KeyCap>
        </Tooltip.Content>
      </Tooltip.Portal>
    </Tooltip.Root>
  );
}

export function Sidebar({ callActive }: { callActive: boolean }) {
  const { t } = useTranslation("common");
  const language = useUiLanguage();
  const { pathname } = useLocation();
  const { user } = useAuth();
  const onSettings = isNavItemActive(NAV_ITEMS[4], pathname);
  const blinking = pathname !== "/call";

  return (
    <Tooltip.Provider delayDuration={200}>
      <nav
        aria-label={shellText(language, "mainNavigation")}
        className="relative z-10 flex w-16 shrink-0 flex-col items-center gap-2 border-r border-border bg-card/85 py-4"
      >
        <div className="relative mb-4 flex h-10 w-10 items-center justify-center rounded-xl bg-primary text-lg font-bold text-white shadow">
          {fixedEnglish("Z")}
          {callActive && <PulsingDot className="-right-1 -top-1" blinking={blinking} />}
        </div>

        {NAV_ITEMS.map((item) => {
          const label = t(item.labelKey);
          const active = isNavItemActive(item, pathname);
          const live = callActive && item.path === "/call";
          const Icon = item.icon;
          return (
            <SidebarTooltip key={item.path} label={label} keyCap={item.shortcut}>
              <Link
                to={item.path}
                aria-label={`${label} (${item.shortcut})`}
                aria-current={active ? "page" : undefined}
                data-live={live || undefined}
                className={`relative flex h-11 w-11 items-center justify-center rounded-xl transition ${
                  live
                    ? "bg-red-500/15 text-red-500"
                    : active
                      ? "bg-accent text-accent-foreground"
                      : "text-muted-foreground hover:bg-muted hover:text-foreground"
                }`}
              >
                <Icon className="h-5 w-5" aria-hidden />
                {live && <PulsingDot className="right-1.5 top-1.5" blinking={blinking} />}
              </Link>
            </SidebarTooltip>
          );
        })}

        <div className="mt-auto flex flex-col items-center gap-3">
          <SidebarTooltip label={t("feedback.button")} keyCap="F">
            <button
              type="button"
              onClick={requestFeedbackDialog}
              aria-label={`${t("feedback.button")} (F)`}
              className="flex h-11 w-11 items-center justify-center rounded-xl text-muted-foreground transition hover:bg-muted hover:text-foreground"
            >
              <MessageSquarePlus className="h-5 w-5" aria-hidden />
            </button>
          </SidebarTooltip>
          <Link
            to="/settings"
            title={t("nav.settings")}
            className={`flex h-9 w-9 items-center justify-center overflow-hidden rounded-full bg-muted text-muted-foreground ${
              onSettings ? "ring-2 ring-primary ring-offset-2 ring-offset-background" : ""
            }`}
          >
            {user?.imageUrl ? (
              <img src={user.imageUrl} alt={displayName(user)} className="h-full w-full object-cover" />
            ) : (
              <User className="h-4 w-4" aria-hidden />
            )}
          </Link>
        </div>
      </nav>
    </Tooltip.Provider>
  );
}
