// A controllable stand-in for the operating system's colour-scheme preference in tests.
export interface FakeColorScheme {
  setDark(dark: boolean): void;
  restore(): void;
}

export function installFakeColorScheme(initiallyDark: boolean): FakeColorScheme {
  const original = window.matchMedia;
  let dark = initiallyDark;
  const listeners = new Set<(event: MediaQueryListEvent) => void>();
  window.matchMedia = ((query: string) => ({
    media: query,
    get matches() {
      return query.includes("dark") ? dark : false;
    },
    onchange: null,
    addEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) => listeners.add(listener),
    removeEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) => listeners.delete(listener),
    addListener: () => {},
    removeListener: () => {},
    dispatchEvent: () => true,
  })) as unknown as typeof window.matchMedia;
  return {
    setDark(next) {
      dark = next;
      listeners.forEach((listener) => listener({ matches: next } as MediaQueryListEvent));
    },
    restore() {
      window.matchMedia = original;
    },
  };
}
