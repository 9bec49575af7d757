// Reads and writes of the web view's persistent storage for language and theme choices.
// Storage can be unavailable (disabled, or full); a choice that cannot be read is simply
// absent and one that cannot be written lasts for this run only.

export function readStored(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch (error) {
    console.warn(`[Zub] Could not remember ${key}:`, error);
  }
}
