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

  // PNG bytes of the window's page.
  async screenshot(): Promise<Buffer> {
    const base64 = (await this.command("GET", "/screenshot")) as string;
    return Buffer.from(base64, "base64");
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
