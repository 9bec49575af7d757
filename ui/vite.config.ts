import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// The core embeds the build as exactly four files (index.html, icon.svg, one script,
// one style sheet), so everything is bundled into a single chunk and nothing else is emitted.
export default defineConfig({
  root: __dirname,
  base: "/",
  publicDir: "public",
  plugins: [react(), tailwindcss()],
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    assetsInlineLimit: Number.MAX_SAFE_INTEGER,
    cssCodeSplit: false,
    modulePreload: false,
    rollupOptions: {
      output: { codeSplitting: false },
    },
  },
  server: { port: 1420, strictPort: true },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["./test-setup.ts"],
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**"],
    // A guard against hangs, not a speed goal: flows that type and wait on real timers need
    // room when the machine is busy building.
    testTimeout: 20_000,
  },
});
