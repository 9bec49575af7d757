// A small W3C WebDriver client over fetch: just the commands our flows use.

export class WebDriverError extends Error {
  constructor(
    readonly status: number,
    readonly error: string,
    message: string,
  ) {
    super(`${error}: ${message}`);
  }
}

// The key under which W3C WebDriver returns an element reference.
const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

export interface SessionOptions {
  binary: string;
  args?: string[];
}

export class WebDriverSession {
  private constructor(
    private readonly baseUrl: string,
    readonly id: string,
  ) {}

  // Starts a session whose browser is our app binary, launched by the driver.
  static async create(driverUrl: string, options: SessionOptions): Promise<WebDriverSession> {
    const body = {
      capabilities: {
        alwaysMatch: {
          "webkitgtk:browserOptions": { binary: options.binary, args: options.args ?? [] },
        },
      },
    };
    const value = (await request(`${driverUrl}/session`, "POST", body)) as { sessionId: string };
    return new WebDriverSession(driverUrl, value.sessionId);
  }

  private command(method: "GET" | "POST" | "DELETE", path: string, body?: unknown): Promise<unknown> {
    return request(`${this.baseUrl}/session/${this.id}${path}`, method, body);
  }

  // Runs `script` as a function body with `args`; its return value comes back as JSON.
  execute<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.command("POST", "/execute/sync", { script, args }) as Promise<T>;
  }

  // Like execute, but the script finishes by calling its last argument (the callback).
  executeAsync<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.command("POST", "/execute/async", { script, args }) as Promise<T>;
  }

  setScriptTimeout(milliseconds: number): Promise<unknown> {
    return this.command("POST", "/timeouts", { script: milliseconds });
  }

  title(): Promise<string> {
    return this.command("GET", "/title") as Promise<string>;
  }

  url(): Promise<string> {
    return this.command("GET", "/url") as Promise<string>;
  }

  windowRect(): Promise<{ x: number; y: number; width: number; height: number }> {
    return this.command("GET", "/window/rect") as Promise<{ x: number; y: number; width: number; height: number }>;
  }

  setWindowRect(rect: { width: number; height: number }): Promise<{ x: number; y: number; width: number; height: number }> {
    return this.command("POST", "/window/rect", rect) as Promise<{ x: number; y: number; width: number; height: number }>;
  }

  // The first element matching a CSS selector (or an XPath starting with "/"); rejects with
  // "no such element" when there is none.
  async findElement(selector: string): Promise<string> {
    const using = selector.startsWith("/") ? "xpath" : "css selector";
    const value = (await this.command("POST", "/element", { using, value: selector })) as Record<string, string>;
    return value[ELEMENT_KEY];
  }

  // Clicks the element as the mouse would (scrolled into view, at its centre).
  async click(selector: string): Promise<void> {
    const element = await this.findElement(selector);
    await this.command("POST", `/element/${element}/click`, {});
  }

  // Types the text into the field, as the keyboard would.
  async type(selector: string, text: string): Promise<void> {
    const element = await this.findElement(selector);
    await this.command("POST", `/element/${element}/value`, { text });
  }

  // Presses and releases each key in turn, as a user typing on the keyboard.
  async pressKeys(...keys: string[]): Promise<void> {
    const actions = keys.flatMap((key) => [
      { type: "keyDown", value: key },
      { type: "keyUp", value: key },
    ]);
    await this.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
    await this.command("DELETE", "/actions");
  }

  // Reloads the page, as after a restart of the UI; resolves once the new page has loaded.
  refresh(): Promise<unknown> {
    return this.command("POST", "/refresh", {});
  }

  delete(): Promise<unknown> {
    return this.command("DELETE", "");
  }
}

async function request(url: string, method: string, body?: unknown): Promise<unknown> {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? undefined : { "Content-Type": "application/json; charset=utf-8" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  let parsed: { value?: unknown } = {};
  try {
    parsed = text ? (JSON.parse(text) as { value?: unknown }) : {};
  } catch {
    throw new WebDriverError(response.status, "invalid response", text.slice(0, 200));
  }
  const value = parsed.value as { error?: string; message?: string } | undefined;
  if (!response.ok) {
    throw new WebDriverError(response.status, value?.error ?? "unknown error", value?.message ?? text.slice(0, 200));
  }
  return parsed.value;
}
