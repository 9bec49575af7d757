import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { requestUpdateCheck } from "../shell/window-events";
import type { DownloadEvent, HostUpdate, UpdaterHost } from "./host-updater";
import { FIRST_CHECK_DELAY_MS, UpdateController, downloadPercent } from "./update-controller";

const update: HostUpdate = { rid: 1, version: "v0.5.0", body: null, date: null, currentVersion: "0.4.2" };

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

// A host whose operations the test settles by hand.
function fakeHost() {
  const checks: Array<ReturnType<typeof deferred<HostUpdate | null>>> = [];
  const downloads: Array<{ emit: (event: DownloadEvent) => void; done: ReturnType<typeof deferred<void>> }> = [];
  const host: UpdaterHost = {
    check: vi.fn(() => {
      const next = deferred<HostUpdate | null>();
      checks.push(next);
      return next.promise;
    }),
    downloadAndInstall: vi.fn((_update, onEvent) => {
      const done = deferred<void>();
      downloads.push({ emit: onEvent, done });
      return done.promise;
    }),
    restart: vi.fn(async () => undefined),
  };
  return { host, checks, downloads };
}

describe("downloadPercent", () => {
  it.each([
    [0, 0, 0],
    [500, 0, 0],
    [1, 200, 1],
    [50, 100, 50],
    [995, 1000, 99],
    [1000, 1000, 99],
    [2000, 1000, 99],
  ])("%i of %i bytes shows %i %%", (received, total, shown) => {
    expect(downloadPercent(received, total)).toBe(shown);
  });
});

describe("UpdateController", () => {
  let log: ReturnType<typeof vi.fn<(...parts: unknown[]) => void>>;
  beforeEach(() => {
    vi.useFakeTimers();
    log = vi.fn<(...parts: unknown[]) => void>();
  });
  afterEach(() => vi.useRealTimers());

  async function offered() {
    const fake = fakeHost();
    const controller = new UpdateController({ host: fake.host, log });
    const checking = controller.checkForUpdate();
    fake.checks[0].resolve(update);
    await checking;
    return { ...fake, controller };
  }

  it("checks 5 s after start and on every Check for updates, one check at a time", async () => {
    const fake = fakeHost();
    const controller = new UpdateController({ host: fake.host, log });
    const stop = controller.start();
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_DELAY_MS - 1);
    expect(fake.host.check).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(controller.getState().status).toBe("checking");
    requestUpdateCheck();
    requestUpdateCheck();
    expect(fake.host.check).toHaveBeenCalledTimes(1);
    fake.checks[0].resolve(null);
    await vi.runAllTimersAsync();
    expect(controller.getState().status).toBe("idle");
    requestUpdateCheck();
    expect(fake.host.check).toHaveBeenCalledTimes(2);
    stop();
  });

  it("offers a found update with empty notes when it has none; dismiss hides it", async () => {
    const { controller } = await offered();
    expect(controller.getState()).toEqual({ status: "available", info: { version: "v0.5.0", notes: "" }, progress: 0, fellBackFrom: null });
    controller.dismiss();
    expect(controller.getState()).toMatchObject({ status: "idle", info: null });
  });

  it("tells of a version that did not start until dismissed, or until a newer one is offered", async () => {
    for (const next of ["dismissed", "offered"] as const) {
      const fake = fakeHost();
      fake.host.failedVersion = vi.fn(async () => "0.5.0");
      const controller = new UpdateController({ host: fake.host, log });
      const stop = controller.start();
      await vi.advanceTimersByTimeAsync(FIRST_CHECK_DELAY_MS);
      expect(controller.getState()).toMatchObject({ status: "checking", fellBackFrom: "0.5.0" });
      fake.checks[0].resolve(null);
      await vi.advanceTimersByTimeAsync(0);
      expect(controller.getState()).toMatchObject({ status: "idle", fellBackFrom: "0.5.0" });
      if (next === "dismissed") {
        controller.dismiss();
      } else {
        requestUpdateCheck();
        fake.checks[1].resolve({ ...update, version: "0.5.1" });
        await vi.advanceTimersByTimeAsync(0);
        expect(controller.getState().status).toBe("available");
      }
      expect(controller.getState().fellBackFrom, next).toBeNull();
      stop();
    }
  });

  it("logs a failed check and stays idle", async () => {
    const fake = fakeHost();
    const controller = new UpdateController({ host: fake.host, log });
    const checking = controller.checkForUpdate();
    fake.checks[0].reject(new Error("offline"));
    await checking;
    expect(controller.getState().status).toBe("idle");
    expect(log).toHaveBeenCalledWith("[Updater] Check failed:", new Error("offline"));
  });

  it.each<{ name: string; events: DownloadEvent[]; shown: number[] }>([
    {
      name: "with a length, held below 100 until Finished",
      events: [
        { event: "Started", data: { contentLength: 200 } },
        { event: "Progress", data: { chunkLength: 100 } },
        { event: "Progress", data: { chunkLength: 100 } },
        { event: "Progress", data: { chunkLength: 50 } },
        { event: "Finished" },
      ],
      shown: [0, 50, 99, 99, 100],
    },
    {
      name: "without a length, 0 until Finished",
      events: [{ event: "Started", data: {} }, { event: "Progress", data: { chunkLength: 100 } }, { event: "Finished" }],
      shown: [0, 0, 100],
    },
  ])("shows download progress $name", async ({ events, shown }) => {
    const { controller, downloads } = await offered();
    void controller.downloadAndInstall();
    expect(controller.getState()).toMatchObject({ status: "downloading", progress: 0 });
    const seen = events.map((event) => {
      downloads[0].emit(event);
      return controller.getState().progress;
    });
    expect(seen).toEqual(shown);
  });

  it("installs, then restarts after 1 s", async () => {
    const { controller, downloads, host } = await offered();
    const installing = controller.downloadAndInstall();
    downloads[0].done.resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(controller.getState().status).toBe("installing");
    expect(host.restart).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1000);
    await installing;
    expect(host.restart).toHaveBeenCalledTimes(1);
  });

  it("shows a failure, and Retry downloads again from 0 %", async () => {
    const { controller, downloads, host } = await offered();
    const first = controller.downloadAndInstall();
    downloads[0].emit({ event: "Started", data: { contentLength: 10 } });
    downloads[0].emit({ event: "Progress", data: { chunkLength: 5 } });
    downloads[0].done.reject(new Error("The update was refused: the signature does not match the downloaded file."));
    await first;
    expect(controller.getState().status).toBe("error");
    expect(log).toHaveBeenCalledWith("[Updater] Install failed:", expect.any(Error));
    void controller.downloadAndInstall();
    expect(controller.getState()).toMatchObject({ status: "downloading", progress: 0 });
    expect(host.downloadAndInstall).toHaveBeenCalledTimes(2);
  });

  it("leaves a running download alone: no second download, no check", async () => {
    const { controller, host } = await offered();
    void controller.downloadAndInstall();
    void controller.downloadAndInstall();
    await controller.checkForUpdate();
    expect(host.downloadAndInstall).toHaveBeenCalledTimes(1);
    expect(host.check).toHaveBeenCalledTimes(1);
    expect(controller.getState().status).toBe("downloading");
  });
});
