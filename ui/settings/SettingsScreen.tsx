// Settings at "/settings": the product context every AI request uses, default goals, the AI
// switches, advanced mode, integrations, microphone, appearance and the account.
import { clsx } from "clsx";
import {
  AlertCircle,
  Bot,
  Brain,
  Building2,
  Calendar,
  Link2,
  Loader2,
  Mic,
  Palette,
  Plug,
  Settings2,
  Target,
  User,
  Wand2,
  type LucideIcon,
} from "lucide-react";
import { EASE_OUT_EXPO, enterFrom } from "../common/motion/enter";
import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { AiPreferences, AssistantMode } from "../api/settings";
import { useAuth } from "../auth/auth-context";
import type { OtherSideSupport } from "../bridge/other-side";
import { LanguageMenu } from "../i18n/LanguageMenu";
import { useUiLanguage } from "../i18n/use-ui-language";
import { ThemeSwitcher } from "../theme/ThemeSwitcher";
import { AccountCard } from "./AccountCard";
import { AdvancedModeSection } from "./AdvancedModeSection";
import { chooseTemplate, editAdvancedText, setAdvancedModeEnabled } from "./advanced-mode";
import { DefaultGoalsEditor } from "./DefaultGoalsEditor";
import { MicrophoneChooser } from "./MicrophoneChooser";
import { OtherSideSetting } from "./OtherSideSetting";
import { ProductContextEditor } from "./ProductContextEditor";
import type { ImproveCall } from "./prompt-improver";
import { screenText } from "./screen-texts";
import { SettingsFooter } from "./SettingsFooter";
import { SettingsSection } from "./SettingsSection";
import { AI_PREFERENCE_KEYS, isProductContextComplete, MAX_DEFAULT_GOALS } from "./settings-record";
import type { AudioDevice } from "./audio-devices";
import { ToggleRow } from "./ToggleRow";
import { useSettingsStore, type MakeSettingsStore } from "./use-settings-store";

type Tab = "assistant" | "integrations" | "system" | "account";
const TABS: Array<{ id: Tab; icon: LucideIcon }> = [
  { id: "assistant", icon: Bot },
  { id: "integrations", icon: Link2 },
  { id: "system", icon: Settings2 },
  { id: "account", icon: User },
];

const MORE_INTEGRATIONS = [
  ["☁️", "Salesforce"],
  ["🧡", "HubSpot"],
  ["💬", "Slack"],
  ["📝", "Notion"],
  ["⚡", "Zapier"],
] as const;

export interface SettingsScreenProps {
  /**
   * The calendar connections panel, drawn in Integrations › Calendar. It belongs to a screen area
   * above this one, so the app root passes it in.
   */
  integrationsPanel?: ReactNode;
  /** Seams for tests; the app uses the defaults. */
  makeStore?: MakeSettingsStore;
  improve?: ImproveCall;
  loadDevices?: () => Promise<AudioDevice[]>;
  readVersion?: () => Promise<string>;
  loadOtherSideSupport?: () => Promise<OtherSideSupport>;
}

export function SettingsScreen({ integrationsPanel, makeStore, improve, loadDevices, readVersion, loadOtherSideSupport }: SettingsScreenProps) {
  const { t } = useTranslation("settings");
  const language = useUiLanguage();
  const { isSignedIn } = useAuth();
  const { store, state, editProductContext } = useSettingsStore(isSignedIn, makeStore);
  const [tab, setTab] = useState<Tab>("assistant");
  const { settings } = state;
  const contextComplete = isProductContextComplete(settings.productContext);
  const showSkeleton = isSignedIn && (state.status === "idle" || state.status === "loading");

  const modeLabel = (mode: AssistantMode) => t(`sections.advancedMode.modes.${mode}.label`);
  // Each control hands over the value it now shows, so a record read again in between cannot turn it around.
  const setPreference = (key: keyof AiPreferences, checked: boolean) => void store.updatePart("aiPreferences", { [key]: checked });
  const goals = settings.defaultGoals;

  const assistant = (
    <div className="space-y-4">
      <SettingsSection
        icon={Building2}
        title={t("sections.product.title")}
        description={t("sections.product.description")}
        defaultOpen
        complete={contextComplete}
        completeLabel={screenText(language, contextComplete ? "complete" : "incomplete")}
      >
        <ProductContextEditor context={settings.productContext} onEdit={editProductContext} />
      </SettingsSection>
      <SettingsSection icon={Target} title={t("sections.goals.title")} description={t("sections.goals.description")}>
        <DefaultGoalsEditor
          goals={settings.defaultGoals}
          limit={MAX_DEFAULT_GOALS}
          onAdd={(goal) => {
            if (goals.length < MAX_DEFAULT_GOALS) void store.update("defaultGoals", [...goals, goal]);
          }}
          onRemove={(index) => void store.update("defaultGoals", goals.filter((_, position) => position !== index))}
        />
      </SettingsSection>
      <SettingsSection icon={Brain} title={t("sections.ai.title")} description={t("sections.ai.description")}>
        <div className="divide-y divide-border/60">
          {AI_PREFERENCE_KEYS.map((key) => (
            <ToggleRow
              key={key}
              label={t(`sections.ai.${key}`)}
              description={t(`sections.ai.${key}Desc`)}
              checked={settings.aiPreferences[key]}
              onChange={(checked) => setPreference(key, checked)}
            />
          ))}
        </div>
      </SettingsSection>
      <SettingsSection icon={Wand2} title={t("sections.advancedMode.title")} description={t("sections.advancedMode.description")}>
        <AdvancedModeSection
          config={settings.advancedMode}
          onToggle={(enabled) => void store.update("advancedMode", setAdvancedModeEnabled(settings.advancedMode, enabled))}
          onChooseTemplate={(mode) =>
            void store.update("advancedMode", chooseTemplate(settings.advancedMode, mode, modeLabel(mode)))
          }
          onEdit={(field, value) => store.edit("advancedMode", editAdvancedText(store.getState().settings.advancedMode, field, value))}
          // The config as it stands: only typing makes it the user's own, not passing through a field.
          onBlur={() => void store.save(["advancedMode"])}
          onSave={() => void store.save(["advancedMode"])}
          improve={improve}
        />
      </SettingsSection>
    </div>
  );

  const integrations = (
    <div className="space-y-4">
      <SettingsSection
        icon={Calendar}
        title={t("sections.calendar.title")}
        description={t("sections.calendar.description")}
        defaultOpen
        badge={{ text: t("sections.integrations.live"), tone: "green" }}
      >
        {/* Slot: the calendar connections panel is passed in by the app root. */}
        {integrationsPanel ?? <p className="text-sm text-muted-foreground">{screenText(language, "integrationsPending")}</p>}
      </SettingsSection>
      <SettingsSection
        icon={Plug}
        title={t("sections.integrations.comingSoonTitle")}
        description={MORE_INTEGRATIONS.map(([, name]) => name).join(", ")}
        badge={{ text: t("sections.integrations.comingSoon"), tone: "amber" }}
      >
        <div className="grid grid-cols-3 gap-3" aria-disabled>
          {MORE_INTEGRATIONS.map(([icon, name]) => (
            <div
              key={name}
              className="pointer-events-none flex items-center gap-2 rounded-xl border border-border/60 bg-muted/40 px-3 py-3 text-sm opacity-50"
            >
              <span aria-hidden>{icon}</span>
              {name}
            </div>
          ))}
        </div>
      </SettingsSection>
    </div>
  );

  const system = (
    <div className="space-y-4">
      <SettingsSection icon={Mic} title={t("sections.audio.title")} description={t("sections.audio.description")} defaultOpen>
        <MicrophoneChooser
          deviceId={settings.audioDeviceId}
          onChoose={(id) => void store.update("audioDeviceId", id)}
          loadDevices={loadDevices}
        />
        <OtherSideSetting loadSupport={loadOtherSideSupport} />
      </SettingsSection>
      <SettingsSection icon={Palette} title={t("sections.appearance.title")} description={t("sections.appearance.description")}>
        <div className="space-y-5">
          <div>
            <h3 className="mb-2 text-sm font-medium text-foreground">{t("sections.appearance.theme")}</h3>
            <ThemeSwitcher label={t("sections.appearance.theme")} />
          </div>
          <div>
            <h3 className="mb-2 text-sm font-medium text-foreground">{t("sections.appearance.language")}</h3>
            <LanguageMenu />
          </div>
        </div>
      </SettingsSection>
    </div>
  );

  const content: Record<Tab, ReactNode> = { assistant, integrations, system, account: <AccountCard /> };

  return (
    <div className="mx-auto flex min-h-full w-full max-w-5xl flex-col px-8 py-8">
      <header className="mb-6">
        <div className="flex items-center gap-3">
          <h1 className="text-2xl font-bold tracking-tight text-foreground">{t("title")}</h1>
          {state.saving && (
            <span role="status" className="flex items-center gap-1.5 text-xs font-medium text-muted-foreground">
              <Loader2 className="size-3.5 animate-spin" aria-hidden />
              {t("saving")}
            </span>
          )}
        </div>
        <p className="mt-1 text-sm text-muted-foreground">{t("subtitle")}</p>
      </header>

      {state.loadFailed && (
        <div role="alert" className="mb-5 flex items-start gap-2 rounded-xl border border-error/30 bg-error/10 px-4 py-3 text-sm text-error">
          <AlertCircle className="mt-0.5 size-4 shrink-0" aria-hidden />
          {state.loadError || screenText(language, "loadFailed")}
        </div>
      )}

      <div className="flex flex-1 gap-6">
        <nav aria-label={t("title")} className="w-48 shrink-0 space-y-1" role="tablist" aria-orientation="vertical">
          {TABS.map(({ id, icon: Icon }) => (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={tab === id}
              onClick={() => setTab(id)}
              className={clsx(
                "flex w-full items-center gap-3 rounded-xl px-3 py-2.5 text-sm font-medium transition-colors",
                tab === id ? "bg-accent text-accent-foreground" : "text-muted-foreground hover:bg-muted hover:text-foreground",
              )}
            >
              <Icon className="size-4" aria-hidden />
              <span className="flex-1 text-left">{t(`nav.${id}`)}</span>
              {id === "assistant" && !showSkeleton && !contextComplete && (
                <AlertCircle className="size-4 text-warning" aria-label={screenText(language, "incomplete")} />
              )}
            </button>
          ))}
        </nav>

        <div className="min-w-0 flex-1">
          {showSkeleton ? (
            <div className="space-y-4" aria-busy>
              {[0, 1, 2].map((row) => (
                <div key={row} className="h-20 animate-pulse rounded-2xl bg-muted/70" />
              ))}
            </div>
          ) : (
            // Only a slide: the panel is never hidden, so nothing waits on an animation to be usable.
            <div key={tab} role="tabpanel" {...enterFrom({ x: 12, durationMs: 150, ease: EASE_OUT_EXPO })}>
              {content[tab]}
            </div>
          )}
        </div>
      </div>

      <SettingsFooter readVersion={readVersion} />
    </div>
  );
}
