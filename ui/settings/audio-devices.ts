// The microphones the core can record from, as its device list reports them.
import { invoke } from "../shell/core-host";

export interface AudioDevice {
  id: string;
  name: string;
  is_default: boolean;
}

export async function listAudioDevices(): Promise<AudioDevice[]> {
  const devices = await invoke<unknown>("get_audio_devices");
  if (!Array.isArray(devices)) return [];
  return devices
    .filter((device): device is Record<string, unknown> => device !== null && typeof device === "object")
    .filter((device) => typeof device.id === "string")
    .map((device) => ({
      id: device.id as string,
      name: typeof device.name === "string" ? device.name : (device.id as string),
      is_default: device.is_default === true,
    }));
}

/** The device shown as chosen: the saved one, else ("default" or nothing saved) the system's default. */
export function chosenDevice(devices: AudioDevice[], savedId: string | undefined): AudioDevice | undefined {
  if (savedId && savedId !== "default") {
    const saved = devices.find((device) => device.id === savedId);
    if (saved) return saved;
  }
  return devices.find((device) => device.is_default);
}
