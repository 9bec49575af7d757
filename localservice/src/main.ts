// Entry point of bin/localservice.
import { readFileSync } from "node:fs";
import { basename, join } from "node:path";
import { IN_MEMORY, DATABASE_FILE_NAME } from "./config.js";
import { parseArgs, USAGE } from "./cli-args.js";
import { startService } from "./server.js";
import { openDatabase } from "./store/database.js";
import { createReleaseService } from "./releases/release-service.js";
import { seedDemoAccount } from "./seed/demo-account.js";
import { mkdirSync } from "node:fs";

async function main(): Promise<void> {
  let command;
  try {
    command = parseArgs(process.argv.slice(2));
  } catch (error) {
    console.error(`localservice: ${(error as Error).message}\n\n${USAGE}`);
    process.exit(2);
  }

  switch (command.kind) {
    case "help":
      console.log(USAGE);
      return;
    case "public-key":
    case "publish-release": {
      if (command.dataDir === IN_MEMORY) throw new Error("Releases need a data folder; pass --data-dir DIR.");
      mkdirSync(command.dataDir, { recursive: true });
      const db = openDatabase(join(command.dataDir, DATABASE_FILE_NAME));
      const releases = createReleaseService(db, command.dataDir);
      if (command.kind === "public-key") {
        console.log(releases.publicKeySetting());
      } else {
        const published = releases.publish({
          version: command.version,
          target: command.target,
          arch: command.arch,
          notes: command.notes,
          fileName: basename(command.file),
          file: readFileSync(command.file),
        });
        console.log(`Published ${published.version} for ${published.platform}. Public key (ZUB_UPDATE_PUBKEY):\n${releases.publicKeySetting()}`);
      }
      db.close();
      return;
    }
    case "serve": {
      const service = await startService({
        dataDir: command.dataDir,
        port: command.port,
        extraOrigins: command.extraOrigins,
        log: (line) => console.error(line),
      });
      if (command.seed) {
        const seeded = seedDemoAccount(service.context, Date.now());
        console.log(seeded ? `Seeded the demo account ${seeded}; sign in with that e-mail.` : "The demo account is already there.");
      }
      console.log(`Local service listening on ${service.origin} (data: ${command.dataDir})`);
      const stop = () => {
        void service.close().then(() => process.exit(0));
      };
      process.on("SIGINT", stop);
      process.on("SIGTERM", stop);
      return;
    }
  }
}

main().catch((error: unknown) => {
  const message = error instanceof Error ? error.message : String(error);
  if ((error as NodeJS.ErrnoException).code === "EADDRINUSE") {
    console.error("localservice: the port is already in use. Stop the other service or pass --port.");
  } else {
    console.error(`localservice: ${message}`);
  }
  process.exit(1);
});
