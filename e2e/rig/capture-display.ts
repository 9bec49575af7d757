// Screenshots taken from the X display rather than from WebKit: the browser engine's own
// snapshot never answers for a page drawn without compositing layers, which is how the app
// draws by default. The display also shows exactly what a user would see.
import { execFileSync } from "node:child_process";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const script = join(dirname(fileURLToPath(import.meta.url)), "capture-display.py");

export type ScreenRect = { x: number; y: number; width: number; height: number };

/** PNG bytes of a rectangle of the X display `display` (such as ":99"). */
export function captureDisplay(display: string, rect: ScreenRect): Buffer {
  const area = [rect.x, rect.y, rect.width, rect.height].map((value) => String(Math.round(value)));
  return execFileSync("python3", [script, ...area], {
    env: { ...process.env, DISPLAY: display },
    maxBuffer: 64 * 1024 * 1024,
  });
}
