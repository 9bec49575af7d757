// The local service on a free loopback port with a throw-away data folder, for one flow.
//
//   const service = await startLocalService({ seed: true });
//   fetch(`${service.url}/desktop-auth`);
//   await service.close();

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { repoRoot } from "./app-rig.ts";
import { descendantsOf, start, stop, type Started } from "./processes.ts";

export const localServiceBinary = join(repoRoot, "localservice/bin/localservice");

export interface LocalService {
  url: string; // "http://127.0.0.1:PORT", what the app gets as ZUB_SERVICE_URL
  dataDir: string; // its database, signing key and published releases
  process: Started; // its output holds one line per request ("POST /api/auth/validate 401 2 ms")
  close(): Promise<void>;
}

export async function startLocalService(options: { seed?: boolean } = {}): Promise<LocalService> {
  const dataDir = mkdtempSync(join(tmpdir(), "zub-e2e-service-"));
  const args = ["--port", "0", "--data-dir", dataDir, ...(options.seed ? ["--seed"] : [])];
  const service = start(localServiceBinary, args, { env: { ...process.env, ZUB_LOCALSERVICE_PORT: undefined } });
  const close = async () => {
    // bin/localservice runs the service through tsx, which may keep a node child of its own.
    const tree = service.child.pid ? descendantsOf(service.child.pid) : [];
    await stop(service.child.pid);
    for (const pid of tree) await stop(pid, 1000);
    rmSync(dataDir, { recursive: true, force: true });
  };
  try {
    const exitedEarly = new Promise<never>((_, reject) =>
      service.child.once("exit", (code) =>
        reject(new Error(`The local service exited (${code}) during start-up:\n${service.output.all}`)),
      ),
    );
    const [, url] = await Promise.race([
      service.output.waitFor(/Local service listening on (http:\/\/127\.0\.0\.1:\d+)/, 30_000, "the local service to listen"),
      exitedEarly,
    ]);
    return { url, dataDir, process: service, close };
  } catch (error) {
    await close();
    throw error;
  }
}
