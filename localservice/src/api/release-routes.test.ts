// The updater's release endpoint: 204 without a newer release, else the signed release JSON.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestService, type TestService } from "../test-support/test-service.js";
import { verifyFile } from "../releases/minisign.js";

let t: TestService;
beforeAll(async () => {
  t = await startTestService();
});
afterAll(() => t.close());

describe("GET /api/releases/{target}/{arch}/{current_version}", () => {
  it("answers 204 while nothing newer is published", async () => {
    const res = await fetch(`${t.base}/api/releases/linux/x86_64/0.4.2`);
    expect(res.status).toBe(204);
  });

  it("offers the newest release for the platform with a signature that verifies", async () => {
    const releases = t.service.context.releases;
    const file = Buffer.from("release bytes 1.0.0");
    releases.publish({ version: "0.9.0", target: "linux", arch: "x86_64", notes: "", fileName: "zub-0.9.0.tar.gz", file: Buffer.from("old") });
    releases.publish({ version: "1.0.0", target: "linux", arch: "x86_64", notes: "Faster start", fileName: "zub-1.0.0.tar.gz", file });
    releases.publish({ version: "2.0.0", target: "darwin", arch: "aarch64", notes: "", fileName: "zub.app.tar.gz", file: Buffer.from("mac") });

    const res = await fetch(`${t.base}/api/releases/linux/x86_64/0.4.2`);
    expect(res.status).toBe(200);
    const release = await res.json();
    expect(release).toMatchObject({ version: "1.0.0", notes: "Faster start", pub_date: expect.any(String) });
    const platform = release.platforms["linux-x86_64"];
    expect(platform.url).toBe(`${t.base}/releases/1.0.0/zub-1.0.0.tar.gz`);

    const download = Buffer.from(await (await fetch(platform.url)).arrayBuffer());
    expect(download.equals(file)).toBe(true);
    const signatureFile = Buffer.from(platform.signature, "base64").toString();
    expect(verifyFile(releases.publicKeyText(), signatureFile, download)).toBe(true);
    expect(verifyFile(releases.publicKeyText(), signatureFile, Buffer.from("tampered"))).toBe(false);

    expect((await fetch(`${t.base}/api/releases/linux/x86_64/1.0.0`)).status).toBe(204);
    expect((await fetch(`${t.base}/api/releases/linux/x86_64/v1.0.0-beta.1`)).status).toBe(200);
  });

  // A published pre-release must neither block later releases nor reach a build that did not opt in.
  it.each([
    ["a release build", "/api/releases/linux/x86_64/0.4.2", "0.4.3"],
    ["a release build on the beta channel", "/api/releases/linux/x86_64/0.4.2?channel=beta", "0.5.0-beta.2"],
    ["a pre-release build", "/api/releases/linux/x86_64/0.5.0-beta.1", "0.5.0-beta.2"],
    ["a build past the pre-release", "/api/releases/linux/x86_64/0.4.3", null],
  ])("offers %s only what it opted into", async (_build, path, offered) => {
    const s = await startTestService();
    try {
      for (const version of ["0.4.3", "0.5.0-beta.1", "0.5.0-beta.2"]) {
        s.service.context.releases.publish({ version, target: "linux", arch: "x86_64", notes: "", fileName: `zub-${version}.tar.gz`, file: Buffer.from(version) });
      }
      const res = await fetch(s.base + path);
      if (offered === null) expect(res.status).toBe(204);
      else expect((await res.json()).version).toBe(offered);
    } finally {
      await s.close();
    }
  });

  it.each([["/api/releases/linux/x86_64/latest"], ["/api/releases/Linux!/x86_64/1.0.0"]])("refuses %s with 400", async (path) => {
    expect((await fetch(t.base + path)).status).toBe(400);
  });

  it("answers 404 for files that were never published", async () => {
    expect((await fetch(`${t.base}/releases/1.0.0/..%2F..%2Fzub.sqlite3`)).status).toBe(404);
  });
});
