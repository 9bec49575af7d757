import { signedInService } from "../shell/testing/signed-in-service";
import { type RecordedRequest, type Reply } from "../common/testing/loopback-server";
import type { UserSettings } from "../api/settings";
import { FALLBACK_SETTINGS } from "./settings-record";
import { SettingsStore } from "./settings-store";

const service = signedInService({ token: "tok-settings" });

afterEach(async () => {
});

const PREFS = { detectBuyingSignals: false, detectObjections: false, suggestActions: false, autoSummarize: false, trackTalkTime: false };
const STORED: UserSettings = {
  defaultGoals: ["Stored goal"],
  aiPreferences: PREFS,
  productContext: { company: "Stored Co", product: "Stored product" },
};

/** A server that keeps one record and applies PATCHes to it, optionally holding each reply until released. */
function settingsServer(initial: UserSettings, options: { hold?: boolean; failGets?: number } = {}) {
  let record: Record<string, unknown> = structuredClone(initial) as unknown as Record<string, unknown>;
  let failGets = options.failGets ?? 0;
  const held: Array<() => void> = [];
  service.server.respond(async (request: RecordedRequest): Promise<Reply> => {
    if (request.method === "GET") {
      if (failGets > 0) {
        failGets -= 1;
        return { status: 503, body: { error: "Settings are unavailable" } };
      }
      return { body: { settings: record } };
    }
    record = { ...record, ...JSON.parse(request.body) };
    const answer = { body: { settings: structuredClone(record) } };
    if (!options.hold) return answer;
    await new Promise<void>((release) => held.push(release));
    return answer;
  });
  return { held, record: () => record };
}

const patches = () => service.server.requests.filter((r) => r.method === "PATCH").map((r) => JSON.parse(r.body));
const gets = () => service.server.requests.filter((r) => r.method === "GET").length;

async function until(check: () => boolean) {
  for (let i = 0; i < 200 && !check(); i++) await new Promise((resolve) => setTimeout(resolve, 5));
  expect(check()).toBe(true);
}

describe("SettingsStore", () => {
  it("loads the record and saves a toggle as the whole preferences object", async () => {
    settingsServer(STORED);
    const store = new SettingsStore();
    await store.load();
    expect(store.getState()).toMatchObject({ status: "loaded", settings: STORED });

    await store.updatePart("aiPreferences", { trackTalkTime: true });
    expect(patches()).toEqual([{ aiPreferences: { ...PREFS, trackTalkTime: true } }]);
    expect(store.getState().saving).toBe(false);
  });

  it("sends overlapping saves in order and never lets a reply undo newer typing", async () => {
    const { held } = settingsServer(STORED, { hold: true });
    const store = new SettingsStore();
    await store.load();
    const context = (company: string) => ({ company, product: "Stored product" });

    store.editPart("productContext", { company: "Ac" });
    const first = store.save(["productContext"]);
    store.editPart("productContext", { company: "Acme" });
    const second = store.save(["productContext"]);
    store.editPart("productContext", { company: "Acme Inc" }); // typed, not yet saved
    await until(() => held.length === 1);
    expect(store.getState().saving).toBe(true);

    // Saves go out in order: the second waits for the first's answer.
    held[0]();
    await first;
    expect(store.getState().settings.productContext?.company).toBe("Acme Inc");
    expect(store.getState().saving).toBe(true);
    await until(() => held.length === 2);
    held[1]();
    await second;
    expect(store.getState().settings.productContext?.company).toBe("Acme Inc");
    expect(store.getState().saving).toBe(false);

    // The next whole-field save carries the newest text, not the older reply's.
    const third = store.save(["productContext"]);
    await until(() => held.length === 3);
    held[2]();
    await third;
    expect(patches().at(-1)).toEqual({ productContext: context("Acme Inc") });
    expect(store.getState().settings.productContext?.company).toBe("Acme Inc");
  });

  it("does not let a reply for another field wipe unsaved typing", async () => {
    const { held } = settingsServer(STORED, { hold: true });
    const store = new SettingsStore();
    await store.load();
    store.edit("productContext", { company: "Typed", product: "p" });
    const toggle = store.updatePart("aiPreferences", { autoSummarize: true });
    await until(() => held.length === 1);
    held[0]();
    await toggle;
    expect(store.getState().settings.productContext?.company).toBe("Typed");
    expect(store.getState().settings.aiPreferences.autoSummarize).toBe(true);
  });

  it("clears the saving mark and keeps the local value when a save fails", async () => {
    settingsServer(STORED);
    const store = new SettingsStore();
    await store.load();
    service.server.respond(() => ({ status: 500, body: { error: "boom" } }));
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    await store.update("defaultGoals", ["Stored goal", "New goal"]);
    expect(store.getState()).toMatchObject({ saving: false, settings: { defaultGoals: ["Stored goal", "New goal"] } });
    expect(log).toHaveBeenCalledWith("Failed to save settings:", expect.anything());
    log.mockRestore();
  });

  it.each([
    // The user chose "off" for one switch: it is sent off, whatever the stored record held; the others stay as stored.
    ["the service answers the second time", 1, { aiPreferences: { ...PREFS, detectObjections: false } }],
    ["the service is still down", 2, undefined],
  ])("after a failed load, a toggle first loads again: %s", async (_case, failGets, expectedPatch) => {
    settingsServer(STORED, { failGets });
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const store = new SettingsStore();
    await store.load();
    expect(store.getState()).toMatchObject({ status: "failed", loadError: "Settings are unavailable", settings: FALLBACK_SETTINGS });

    // On the fallback record every switch is on; the user turns one off.
    await store.updatePart("aiPreferences", { detectObjections: false });
    expect(gets()).toBe(2);
    expect(patches()).toEqual(expectedPatch ? [expectedPatch] : []);
    expect(store.getState().saving).toBe(false);
    log.mockRestore();
  });

  it("shows an odd record with defaults and saves it back without dropping fields it does not know", async () => {
    const odd = {
      aiPreferences: { detectBuyingSignals: "yes", trackTalkTime: false, futureSwitch: true },
      productContext: { company: 42, product: "Widgets", territory: "EMEA", competitors: "none" },
      advancedMode: { enabled: true, activePreset: "astrology", agentRole: null },
      somethingNew: { keep: true },
    };
    service.server.respond((request) =>
      request.method === "GET" ? { body: { settings: odd } } : { body: { settings: { ...odd, ...JSON.parse(request.body) } } },
    );
    const store = new SettingsStore();
    await store.load();
    const { settings } = store.getState();
    expect(settings.defaultGoals).toEqual([]);
    expect(settings.aiPreferences).toMatchObject({ detectBuyingSignals: true, trackTalkTime: false, detectObjections: true });
    expect(settings.productContext).toEqual({ company: "", product: "Widgets", territory: "EMEA" });
    expect(settings.advancedMode).toMatchObject({ enabled: true, activePreset: "custom", agentRole: "" });

    store.editPart("productContext", { company: "Acme" });
    await store.save(["productContext"]);
    await store.updatePart("aiPreferences", { suggestActions: false });
    expect(patches()).toEqual([
      { productContext: { company: "Acme", product: "Widgets", territory: "EMEA" } },
      {
        aiPreferences: {
          detectBuyingSignals: true,
          detectObjections: true,
          suggestActions: false,
          autoSummarize: true,
          trackTalkTime: false,
          futureSwitch: true,
        },
      },
    ]);
  });

  const CONTEXT = { company: "Stored Co", product: "Stored product", competitors: ["A", "B", "C"] };
  type Step = (store: SettingsStore) => void | Promise<unknown>;
  const competitors = (list: string[]): Step => (store) => store.editPart("productContext", { competitors: list });

  it.each<[string, { failGets?: number }, Step[], string[]]>([
    ["remove B while a save is out, then refocus", {}, [competitors(["A", "B", "C", "D"]), (s) => void s.save(["productContext"]), competitors(["A", "C", "D"]), (s) => s.refresh()], ["A", "C", "D"]],
    ["edit C while a save is out, then refocus", {}, [(s) => void s.save(["productContext"]), competitors(["A", "B", "Cee"]), (s) => s.refresh()], ["A", "B", "Cee"]],
    ["append while a save is out, then refocus", {}, [(s) => void s.save(["productContext"]), competitors(["A", "B", "C", ""]), (s) => s.refresh()], ["A", "B", "C", ""]],
    ["type into the first slot after a failed load", { failGets: 1 }, [competitors(["Typed"])], ["Typed"]],
  ])("%s: the server ends with the list on screen", async (_case, { failGets = 0 }, steps, expected) => {
    const stored = settingsServer({ ...STORED, productContext: CONTEXT }, { failGets });
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const store = new SettingsStore();
    await store.load();
    for (const step of steps) await step(store);
    await store.save(["productContext"]);
    expect(store.getState().settings.productContext?.competitors).toEqual(expected);
    expect((stored.record().productContext as { competitors: string[] }).competitors).toEqual(expected);
    log.mockRestore();
  });

  it("does not let a refresh that answers after a newer save show the old value", async () => {
    const stored = settingsServer(STORED);
    const store = new SettingsStore();
    await store.load();
    const refresh = store.refresh();
    const save = store.update("defaultGoals", ["Newer goal"]);
    await Promise.all([refresh, save]);
    await store.refresh();
    expect(store.getState().settings.defaultGoals).toEqual(["Newer goal"]);
    expect(stored.record().defaultGoals).toEqual(["Newer goal"]);
  });

  it("tells every record it reads or saves to the shared cache", async () => {
    settingsServer(STORED);
    const records: unknown[] = [];
    const store = new SettingsStore(undefined, { onRecord: (record) => records.push(record) });
    await store.load();
    await store.update("defaultGoals", ["Shared"]);
    expect(records).toEqual([STORED, { ...STORED, defaultGoals: ["Shared"] }]);
  });

  it("flushes every unsaved edit at once", async () => {
    settingsServer(STORED);
    const store = new SettingsStore();
    await store.load();
    store.editPart("productContext", { company: "Left" });
    store.edit("advancedMode", { enabled: true, activePreset: "custom", agentRole: "R", systemPrompt: "Improved", outputInstructions: "" });
    await store.flush();
    expect(patches()).toEqual([
      {
        productContext: { company: "Left", product: "Stored product" },
        advancedMode: { enabled: true, activePreset: "custom", agentRole: "R", systemPrompt: "Improved", outputInstructions: "" },
      },
    ]);
    expect(store.unsavedFields()).toEqual([]);
  });
});
