// A stand-in default browser for the app under test: a .desktop handler for http, https and
// mailto links that writes each link it is given to a file, one per line.

import { mkdirSync, readFileSync, writeFileSync, existsSync, watch } from "node:fs";
import { join } from "node:path";

export interface FakeBrowser {
  // Resolves with the links opened so far once there are at least `count`.
  opened(count: number, timeoutMs?: number): Promise<string[]>;
}

// Installs the handler into the given XDG folders, which the app must then use.
export function installFakeBrowser(dataHome: string, configHome: string, logDir: string): FakeBrowser {
  const applications = join(dataHome, "applications");
  mkdirSync(applications, { recursive: true });
  mkdirSync(configHome, { recursive: true });
  mkdirSync(logDir, { recursive: true });
  const log = join(logDir, "opened-links.txt");
  const script = join(logDir, "browser.sh");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`, { mode: 0o755 });
  writeFileSync(
    join(applications, "zub-test-browser.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Zub test browser",
      `Exec=${script} %u`,
      "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;",
      "",
    ].join("\n"),
  );
  writeFileSync(
    join(configHome, "mimeapps.list"),
    [
      "[Default Applications]",
      "x-scheme-handler/http=zub-test-browser.desktop",
      "x-scheme-handler/https=zub-test-browser.desktop",
      "x-scheme-handler/mailto=zub-test-browser.desktop",
      "",
    ].join("\n"),
  );

  const read = () => (existsSync(log) ? readFileSync(log, "utf8").split("\n").filter(Boolean) : []);
  return {
    opened(count, timeoutMs = 10_000) {
      return new Promise((resolve, reject) => {
        const check = () => {
          const links = read();
          if (links.length < count) return false;
          watcher.close();
          clearTimeout(timer);
          resolve(links);
          return true;
        };
        const watcher = watch(logDir, () => check());
        const timer = setTimeout(() => {
          watcher.close();
          reject(new Error(`The fake browser got ${read().length} link(s), expected ${count}`));
        }, timeoutMs);
        check();
      });
    },
  };
}
