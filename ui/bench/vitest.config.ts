import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// Benchmarks of the UI: they print figures and assert nothing, so they stay out of the tests.
export default defineConfig({
  root: `${import.meta.dirname}/..`,
  plugins: [react()],
  test: {
    environment: "jsdom",
    globals: true,
    include: ["bench/**/*.bench.{ts,tsx}"],
    testTimeout: 600_000,
  },
});
