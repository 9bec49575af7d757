// Whether a live call also captures the other side (what the computer plays): a choice of this
// device, kept beside the theme in web storage. On unless the user turned it off.
import { readStored, writeStored } from "../common/storage";

export const OTHER_SIDE_STORAGE_KEY = "zub_capture_other_side";

// Only an explicit "off" turns it off: absent, unreadable or unknown values keep the default.
export function readCaptureOtherSide(): boolean {
  return readStored(OTHER_SIDE_STORAGE_KEY) !== "off";
}

export function writeCaptureOtherSide(on: boolean): void {
  writeStored(OTHER_SIDE_STORAGE_KEY, on ? "on" : "off");
}
