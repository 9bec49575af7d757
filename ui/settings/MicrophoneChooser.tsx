// The microphone choice, listed from the core's real input devices. Choosing one saves its id.
// The live call still records from the system's default input; the choice is kept for it.
import * as DropdownMenu from "@radix-ui/react-dropdown-menu";
import { clsx } from "clsx";
import { Check, ChevronDown, Mic } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useUiLanguage } from "../i18n/use-ui-language";
import { chosenDevice, listAudioDevices, type AudioDevice } from "./audio-devices";
import { screenText } from "./screen-texts";

const TEST_LENGTH_MS = 3000;
const TEST_TICK_MS = 100;

export function MicrophoneChooser({
  deviceId,
  onChoose,
  loadDevices = listAudioDevices,
}: {
  deviceId: string | undefined;
  onChoose(id: string): void;
  loadDevices?: () => Promise<AudioDevice[]>;
}) {
  const language = useUiLanguage();
  const [devices, setDevices] = useState<AudioDevice[] | null>(null);
  const [open, setOpen] = useState(false);
  const [level, setLevel] = useState<number | null>(null);
  const testTimers = useRef<{ tick?: ReturnType<typeof setInterval>; end?: ReturnType<typeof setTimeout> }>({});

  useEffect(() => {
    let active = true;
    loadDevices().then(
      (found) => active && setDevices(found),
      (error: unknown) => {
        console.error("[Zub] Could not list microphones:", error);
        if (active) setDevices([]);
      },
    );
    return () => {
      active = false;
    };
  }, [loadDevices]);

  const stopTest = () => {
    clearInterval(testTimers.current.tick);
    clearTimeout(testTimers.current.end);
    testTimers.current = {};
  };
  useEffect(() => stopTest, []);

  // The level shown while testing is a stand-in (a random 20–79 % every 100 ms for 3 s): the page
  // does not open the microphone itself, the core does during a call.
  const startTest = () => {
    stopTest();
    setLevel(20 + Math.floor(Math.random() * 60));
    testTimers.current.tick = setInterval(() => setLevel(20 + Math.floor(Math.random() * 60)), TEST_TICK_MS);
    testTimers.current.end = setTimeout(() => {
      stopTest();
      setLevel(null);
    }, TEST_LENGTH_MS);
  };

  const chosen = devices ? chosenDevice(devices, deviceId) : undefined;
  const label = (device: AudioDevice) =>
    device.is_default ? `${device.name} ${screenText(language, "defaultDevice")}` : device.name;
  const testing = level !== null;

  return (
    <div>
      <h3 className="mb-2 flex items-center gap-2 text-sm font-medium text-foreground">
        <Mic className="size-4 text-muted-foreground" aria-hidden />
        {screenText(language, "microphone")}
      </h3>
      <DropdownMenu.Root open={open} onOpenChange={setOpen} modal={false}>
        <DropdownMenu.Trigger asChild>
          <button
            type="button"
            disabled={!devices || devices.length === 0}
            className="flex w-full items-center gap-3 rounded-lg border border-border bg-card px-3 py-2 text-left text-sm hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring disabled:opacity-60"
          >
            <span className="min-w-0 flex-1 truncate">{chosen ? label(chosen) : screenText(language, "selectMicrophone")}</span>
            <ChevronDown className={clsx("size-4 text-muted-foreground transition-transform", open && "rotate-180")} aria-hidden />
          </button>
        </DropdownMenu.Trigger>
        <DropdownMenu.Portal>
          <DropdownMenu.Content
            align="start"
            sideOffset={6}
            className="z-50 w-[var(--radix-dropdown-menu-trigger-width)] rounded-lg border border-border bg-popover p-1 text-popover-foreground shadow-lg"
          >
            {(devices ?? []).map((device) => (
              <DropdownMenu.Item
                key={device.id}
                onSelect={() => onChoose(device.id)}
                className="flex cursor-pointer items-center gap-2 rounded-md px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-muted"
              >
                <span className="min-w-0 flex-1 truncate">{label(device)}</span>
                {device.id === chosen?.id && <Check className="size-4 text-primary" aria-hidden />}
              </DropdownMenu.Item>
            ))}
          </DropdownMenu.Content>
        </DropdownMenu.Portal>
      </DropdownMenu.Root>
      {devices && devices.length === 0 && (
        <p className="mt-2 text-xs text-muted-foreground">
          {screenText(language, "noDevices")}
        </p>
      )}
      <div className="mt-3 flex items-center gap-3">
        <button
          type="button"
          onClick={startTest}
          disabled={testing}
          className="rounded-lg border border-border bg-card px-3 py-1.5 text-sm font-medium hover:bg-muted disabled:opacity-70"
        >
          {screenText(language, testing ? "testing" : "testMicrophone")}
        </button>
        {testing && (
          <div className="flex flex-1 items-center gap-2">
            <div className="h-2 flex-1 overflow-hidden rounded-full bg-muted">
              <div className="h-full rounded-full bg-primary transition-[width] duration-100" style={{ width: `${level}%` }} />
            </div>
            <span className="w-10 text-right text-xs tabular-nums text-muted-foreground">{level}%</span>
          </div>
        )}
      </div>
    </div>
  );
}
