// Published releases and the development key pair that signs them. With a data folder both
// live there; a throw-away service keeps them in memory.
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import type { Db } from "../store/database.js";
import { exportSigningKey, generateSigningKey, importSigningKey, publicKeySetting, publicKeyText, signFile, type SigningKey } from "./minisign.js";
import { compareVersions, isPreRelease, isVersion } from "./versions.js";

export const SIGNING_KEY_FILE = "update-signing-key.json";
const FILE_NAME = /^[A-Za-z0-9][A-Za-z0-9._-]{0,200}$/;
const PLATFORM_PART = /^[a-z0-9_]{1,32}$/;

export interface PublishRequest {
  version: string;
  target: string;
  arch: string;
  notes: string;
  fileName: string;
  file: Buffer;
}

export interface ReleaseService {
  publicKeyText(): string;
  publicKeySetting(): string;
  publish(request: PublishRequest): { version: string; platform: string; signature: string };
  /** The newest release for the platform that is newer than `currentVersion`, as the updater reads it. */
  /** The newest release above `currentVersion`; pre-releases only when `preReleases` is set. */
  newerThan(target: string, arch: string, currentVersion: string, origin: string, preReleases?: boolean): Record<string, unknown> | null;
  download(version: string, fileName: string): Buffer | undefined;
}

interface ReleaseRow {
  version: string;
  platform: string;
  notes: string;
  pub_date: string;
  file_name: string;
  signature: string;
}

export function isPlatformPart(text: string): boolean {
  return PLATFORM_PART.test(text);
}

export function createReleaseService(db: Db, dataDir: string | null): ReleaseService {
  const key = loadOrCreateKey(dataDir);
  const memoryFiles = new Map<string, Buffer>();
  const fileKey = (version: string, fileName: string) => `${version}/${fileName}`;

  return {
    publicKeyText: () => publicKeyText(key),
    publicKeySetting: () => publicKeySetting(key),

    publish(request) {
      if (!isVersion(request.version)) throw new Error(`"${request.version}" is not a version like 1.2.3.`);
      if (!isPlatformPart(request.target) || !isPlatformPart(request.arch)) {
        throw new Error("Target and architecture are lower-case words such as linux and x86_64.");
      }
      const fileName = basename(request.fileName);
      if (!FILE_NAME.test(fileName)) throw new Error(`"${fileName}" is not a usable file name; use letters, digits, dots and dashes.`);
      const platform = `${request.target}-${request.arch}`;
      const pubDate = new Date().toISOString();
      const trusted = `timestamp:${Math.floor(Date.now() / 1000)}\tfile:${fileName}`;
      const signature = Buffer.from(signFile(key, request.file, trusted)).toString("base64");
      if (dataDir) {
        const folder = join(dataDir, "releases", request.version);
        mkdirSync(folder, { recursive: true });
        writeFileSync(join(folder, fileName), request.file);
      } else {
        memoryFiles.set(fileKey(request.version, fileName), request.file);
      }
      db.prepare(
        `INSERT INTO releases (version, platform, notes, pub_date, file_name, signature) VALUES (?, ?, ?, ?, ?, ?)
         ON CONFLICT(version, platform) DO UPDATE SET notes = excluded.notes, pub_date = excluded.pub_date,
           file_name = excluded.file_name, signature = excluded.signature`,
      ).run(request.version, platform, request.notes, pubDate, fileName, signature);
      return { version: request.version, platform, signature };
    },

    newerThan(target, arch, currentVersion, origin, preReleases = false) {
      const platform = `${target}-${arch}`;
      const rows = db.prepare("SELECT * FROM releases WHERE platform = ?").all(platform) as ReleaseRow[];
      const newest = rows
        .filter((row) => (preReleases || !isPreRelease(row.version)) && compareVersions(row.version, currentVersion) > 0)
        .sort((a, b) => compareVersions(b.version, a.version))[0];
      if (!newest) return null;
      const url = `${origin}/releases/${encodeURIComponent(newest.version)}/${encodeURIComponent(newest.file_name)}`;
      return {
        version: newest.version,
        notes: newest.notes,
        pub_date: newest.pub_date,
        platforms: { [platform]: { url, signature: newest.signature } },
      };
    },

    download(version, fileName) {
      const row = db.prepare("SELECT file_name FROM releases WHERE version = ? AND file_name = ? LIMIT 1").get(version, fileName) as
        | { file_name: string }
        | undefined;
      if (!row) return undefined;
      if (!dataDir) return memoryFiles.get(fileKey(version, row.file_name));
      const path = join(dataDir, "releases", version, row.file_name);
      return existsSync(path) ? readFileSync(path) : undefined;
    },
  };
}

function loadOrCreateKey(dataDir: string | null): SigningKey {
  if (!dataDir) return generateSigningKey();
  const path = join(dataDir, SIGNING_KEY_FILE);
  if (existsSync(path)) return importSigningKey(readFileSync(path, "utf8"));
  const key = generateSigningKey();
  writeFileSync(path, exportSigningKey(key), { mode: 0o600 });
  chmodSync(path, 0o600);
  return key;
}
