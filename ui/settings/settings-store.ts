// The settings screen's copy of the record and every way it changes. Every edit is an absolute
// value — the new list, the new text, the chosen switch position — never a replay by position or
// a flip, so laying pending edits over a freshly read record keeps exactly what the user chose.
// Loads and saves run one after another in the order they were asked for, so an answer can never
// land on top of a newer one. A reply lands on a field only when nothing was typed there since it
// was sent. While the server's record is unknown (its load failed), a save first loads it again
// rather than overwriting the stored record with the fallback one.
import { getUserSettings, updateUserSettings, type UserSettings } from "../api/settings";
import { FALLBACK_SETTINGS, readSettings, type SettingsField } from "./settings-record";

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
  /** The load failure's message, shown in the banner; empty when there is none or it had no text. */
  loadError: string;
  /** The load failed; the screen shows `loadError` or its own "failed to load" text. */
  loadFailed: boolean;
  /** A save is on its way. */
  saving: boolean;
}

/** Fields whose value is an object the screen edits key by key. */
export type ObjectField = "aiPreferences" | "productContext" | "advancedMode";
type Part<F extends ObjectField> = Partial<NonNullable<UserSettings[F]>>;

/** An edit not yet confirmed by the server: a whole value, or some keys of an object field. */
type Pending = { whole: true; value: unknown } | { whole: false; part: Record<string, unknown> };

/** Where an object field starts when the record has none yet. */
const EMPTY_OBJECT: Partial<Record<ObjectField, object>> = { productContext: { company: "", product: "" } };

export interface SettingsStoreOptions {
  /** Told the server's full record after every load and save, so other screens' caches follow. */
  onRecord?(record: unknown): void;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : "";
}

export class SettingsStore {
  private state: SettingsState = {
    settings: FALLBACK_SETTINGS,
    status: "idle",
    loadError: "",
    loadFailed: false,
    saving: false,
  };
  private readonly listeners = new Set<() => void>();
  /** The server's record as last read or returned (the fallback one while unknown). */
  private base: UserSettings = FALLBACK_SETTINGS;
  private readonly pending = new Map<SettingsField, Pending>();
  /** Bumped at each local edit of a field, so a reply knows whether the field changed since it was sent. */
  private readonly edits = new Map<SettingsField, number>();
  /** Every load and save, in the order asked for. */
  private queue: Promise<unknown> = Promise.resolve();
  private queuedRefresh: Promise<boolean> | null = null;
  private inFlight = 0;

  constructor(
    private readonly api: SettingsApi = serviceSettingsApi,
    private readonly options: SettingsStoreOptions = {},
  ) {}

  getState = (): SettingsState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** When the record was last read from the server, in epoch ms; 0 before that. */
  loadedAt = 0;

  /** Fields with edits the server has not confirmed. */
  unsavedFields(): SettingsField[] {
    return [...this.pending.keys()];
  }

  private set(patch: Partial<SettingsState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }

  private enqueue<T>(task: () => Promise<T>): Promise<T> {
    const run = this.queue.then(task);
    this.queue = run.catch(() => undefined);
    return run;
  }

  /** Loads the record; on failure the screen works on the fallback record and shows the message. */
  load(): Promise<boolean> {
    this.set({ status: "loading", loadError: "", loadFailed: false });
    return this.enqueue(() => this.fetchRecord(false));
  }

  /**
   * Loads the record again behind what is shown (when the window regains focus). A failure
   * changes nothing on screen: what is shown stays usable.
   */
  refresh(): Promise<boolean> {
    if (this.queuedRefresh) return this.queuedRefresh;
    const refresh = this.enqueue(() => {
      this.queuedRefresh = null;
      return this.fetchRecord(true);
    });
    this.queuedRefresh = refresh;
    return refresh;
  }

  private async fetchRecord(quiet: boolean): Promise<boolean> {
    try {
      const record = await this.api.load();
      this.loadedAt = Date.now();
      this.accept(record, "loaded");
      return true;
    } catch (error) {
      console.error("[Zub] Failed to load settings:", error);
      if (quiet && this.state.status === "loaded") return true;
      this.base = FALLBACK_SETTINGS;
      this.set({ status: "failed", loadError: messageOf(error), loadFailed: true, settings: this.shown() });
      return false;
    }
  }

  private accept(record: unknown, status: LoadStatus): void {
    this.base = readSettings(record);
    this.options.onRecord?.(record);
    this.set({ status, loadError: "", loadFailed: false, settings: this.shown() });
  }

  /** The server's record with every pending edit laid over it. */
  private shown(): UserSettings {
    const next: Record<string, unknown> = { ...this.base };
    for (const [field, edit] of this.pending) {
      if (edit.whole) next[field] = edit.value;
      else next[field] = { ...((next[field] as object | undefined) ?? EMPTY_OBJECT[field as ObjectField] ?? {}), ...edit.part };
    }
    return next as unknown as UserSettings;
  }

  private touch(field: SettingsField, edit: Pending): void {
    this.edits.set(field, (this.edits.get(field) ?? 0) + 1);
    this.pending.set(field, edit);
    this.set({ settings: this.shown() });
  }

  /** Sets one field to a new value locally; nothing is sent. */
  edit<F extends SettingsField>(field: F, value: UserSettings[F]): void {
    this.touch(field, { whole: true, value });
  }

  /** Sets some keys of an object field locally, leaving its other keys as the server has them. */
  editPart<F extends ObjectField>(field: F, part: Part<F>): void {
    const earlier = this.pending.get(field);
    if (earlier?.whole) this.touch(field, { whole: true, value: { ...(earlier.value as object), ...part } });
    else this.touch(field, { whole: false, part: { ...(earlier?.part ?? {}), ...part } });
  }

  /** Sets one field and saves it. */
  update<F extends SettingsField>(field: F, value: UserSettings[F]): Promise<void> {
    this.edit(field, value);
    return this.save([field]);
  }

  /** Sets some keys of an object field and saves the whole field. */
  updatePart<F extends ObjectField>(field: F, part: Part<F>): Promise<void> {
    this.editPart(field, part);
    return this.save([field]);
  }

  /** Saves every field that holds edits the server has not confirmed. */
  flush(): Promise<void> {
    const fields = this.unsavedFields();
    return fields.length > 0 ? this.save(fields) : Promise.resolve();
  }

  /**
   * Sends each field's value as it stands when the save's turn comes, each replacing the stored
   * one whole. A failed save keeps the edits, so the next save or the next load carries them.
   */
  async save(fields: readonly SettingsField[]): Promise<void> {
    this.inFlight += 1;
    this.set({ saving: true });
    try {
      await this.enqueue(async () => {
        if (this.state.status !== "loaded" && !(await this.fetchRecord(false))) {
          throw new Error("The saved settings could not be read, so nothing was overwritten");
        }
        const sent = new Map(fields.map((field) => [field, this.edits.get(field) ?? 0]));
        const changes: Record<string, unknown> = {};
        for (const field of fields) changes[field] = this.state.settings[field];
        const reply = await this.api.save(changes as Partial<UserSettings>);
        // Confirmed unless typed into again while the save was out.
        for (const [field, edits] of sent) if (this.edits.get(field) === edits) this.pending.delete(field);
        this.accept(reply, "loaded");
      });
    } catch (error) {
      console.error("Failed to save settings:", error);
    } finally {
      this.inFlight -= 1;
      this.set({ saving: this.inFlight > 0 });
    }
  }
}
