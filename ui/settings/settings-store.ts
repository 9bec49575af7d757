// The settings screen's copy of the record and every way it changes. Saves are not queued: each
// runs at once. A reply only lands on a field when it answers the newest save of that field and
// nothing was typed there since, so a slow older reply can never undo newer typing. While the
// server's record is unknown (its load failed), a save first loads it again rather than
// overwriting the stored record with the fallback one; the user's changes are replayed on top.
import { getUserSettings, updateUserSettings, type UserSettings } from "../api/settings";
import { FALLBACK_SETTINGS, readSettings, SETTINGS_FIELDS, type SettingsField } from "./settings-record";

export interface SettingsApi {
  load(): Promise<unknown>;
  save(changes: Partial<UserSettings>): Promise<unknown>;
}

const serviceSettingsApi: SettingsApi = {
  load: async () => (await getUserSettings()).settings,
  save: async (changes) => (await updateUserSettings(changes)).settings,
};

export type LoadStatus = "idle" | "loading" | "loaded" | "failed";

export interface SettingsState {
  settings: UserSettings;
  status: LoadStatus;
  /** The load failure's message, shown in the banner; empty otherwise. */
  loadError: string;
  /** A save is on its way. */
  saving: boolean;
}

type Change<F extends SettingsField> = (value: UserSettings[F]) => UserSettings[F];

export const LOAD_FAILED = "Failed to load settings";

function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

export class SettingsStore {
  private state: SettingsState = { settings: FALLBACK_SETTINGS, status: "idle", loadError: "", saving: false };
  private readonly listeners = new Set<() => void>();
  private readonly api: SettingsApi;

  /** Bumped at each local change of a field. */
  private readonly edits = new Map<SettingsField, number>();
  /** Local changes not yet confirmed by the server, replayed when the record is loaded again. */
  private readonly unsaved = new Map<SettingsField, Array<Change<SettingsField>>>();
  /** The sequence number of the newest save that carried each field. */
  private readonly newestSave = new Map<SettingsField, number>();
  private saveCount = 0;
  private inFlight = 0;
  private loading: Promise<boolean> | null = null;
  /** Bumped by each load, so a load that a newer one replaced does not land. */
  private loadEpoch = 0;

  constructor(api: SettingsApi = serviceSettingsApi) {
    this.api = api;
  }

  getState = (): SettingsState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(patch: Partial<SettingsState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }

  /** Loads the record; on failure the screen works on the fallback record and shows the message. */
  load(): Promise<boolean> {
    this.set({ status: "loading", loadError: "" });
    return this.fetchRecord(false);
  }

  /**
   * Loads the record again behind what is shown (when the window regains focus). A failure
   * changes nothing on screen: what is shown stays usable.
   */
  refresh(): Promise<boolean> {
    if (this.loading) return this.loading;
    return this.fetchRecord(true);
  }

  /** When the record was last read from the server, in epoch ms; 0 before that. */
  loadedAt = 0;

  private fetchRecord(quiet: boolean): Promise<boolean> {
    const epoch = ++this.loadEpoch;
    const loading = this.api.load().then(
      (record) => {
        if (epoch !== this.loadEpoch) return this.state.status === "loaded";
        this.loadedAt = Date.now();
        this.acceptLoaded(readSettings(record));
        return true;
      },
      (error: unknown) => {
        if (epoch !== this.loadEpoch) return this.state.status === "loaded";
        console.error("[Zub] Failed to load settings:", error);
        if (quiet && this.state.status === "loaded") return true;
        this.set({ status: "failed", loadError: messageOf(error, LOAD_FAILED), settings: this.replayUnsaved(FALLBACK_SETTINGS) });
        return false;
      },
    );
    this.loading = loading;
    void loading.finally(() => {
      if (this.loading === loading) this.loading = null;
    });
    return loading;
  }

  private acceptLoaded(record: UserSettings): void {
    this.set({ status: "loaded", loadError: "", settings: this.replayUnsaved(record) });
  }

  private replayUnsaved(base: UserSettings): UserSettings {
    const next: Record<string, unknown> = { ...base };
    for (const [field, changes] of this.unsaved) {
      let value = next[field] as UserSettings[SettingsField];
      for (const change of changes) value = change(value);
      next[field] = value;
    }
    return next as unknown as UserSettings;
  }

  /** Changes one field locally; nothing is sent. */
  change<F extends SettingsField>(field: F, change: Change<F>): void {
    this.edits.set(field, (this.edits.get(field) ?? 0) + 1);
    const list = this.unsaved.get(field) ?? [];
    list.push(change as unknown as Change<SettingsField>);
    this.unsaved.set(field, list);
    const settings = { ...this.state.settings, [field]: change(this.state.settings[field]) } as UserSettings;
    this.set({ settings });
  }

  /** Changes one field and saves it at once. */
  update<F extends SettingsField>(field: F, change: Change<F>): Promise<void> {
    this.change(field, change);
    return this.save([field]);
  }

  /** Sends the current local value of each field, each replacing the stored one whole. */
  async save(fields: readonly SettingsField[]): Promise<void> {
    this.inFlight += 1;
    this.set({ saving: true });
    try {
      if (this.state.status !== "loaded") {
        const loaded = await (this.loading ?? this.load());
        if (!loaded) throw new Error("The saved settings could not be read, so nothing was overwritten");
      }
      const seq = ++this.saveCount;
      const sentEdits = new Map(fields.map((field) => [field, this.edits.get(field) ?? 0]));
      const changes: Partial<UserSettings> = {};
      for (const field of fields) {
        this.newestSave.set(field, seq);
        (changes as Record<string, unknown>)[field] = this.state.settings[field];
      }
      const reply = readSettings(await this.api.save(changes));
      this.applyReply(reply, seq, sentEdits);
    } catch (error) {
      console.error("Failed to save settings:", error);
    } finally {
      this.inFlight -= 1;
      this.set({ saving: this.inFlight > 0 });
    }
  }

  private applyReply(reply: UserSettings, seq: number, sentEdits: Map<SettingsField, number>): void {
    const next: Record<string, unknown> = { ...this.state.settings };
    for (const field of SETTINGS_FIELDS) {
      const edits = this.edits.get(field) ?? 0;
      const sent = sentEdits.get(field);
      const answersNewest = (this.newestSave.get(field) ?? 0) <= seq;
      // A field this save did not carry is taken only when nothing about it is pending here.
      const untouched = sent === undefined ? !this.unsaved.get(field)?.length : edits === sent;
      if (!answersNewest || !untouched) continue;
      next[field] = reply[field];
      this.unsaved.delete(field);
    }
    this.set({ settings: next as unknown as UserSettings });
  }
}
