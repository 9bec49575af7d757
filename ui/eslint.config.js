// Lint rules for the UI. The import zones hold the layering: common <- foundation <- areas,
// the foundation is ordered in itself, and an area never reaches into an area above or beside it
// (what two areas share moves down a layer).
import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import importPlugin from "eslint-plugin-import";
import globals from "globals";
import i18next from "eslint-plugin-i18next";

const FOUNDATION = ["i18n", "theme", "bridge", "api", "auth", "shell"];
const AREAS = ["live_call", "review", "home", "practice", "settings", "onboarding", "update"];
const dir = (name) => `./${name}`;

// The foundation, one way: texts and theme <- the core bridge <- the Service API client <- sign-in
// <- the shell (app root, layout, cache and the contracts screens share).
const FOUNDATION_LEVEL = { i18n: 0, theme: 0, bridge: 1, api: 2, auth: 3, shell: 4 };

// Areas are ordered too: an area may import the ones below it, never one above or beside it.
// settings, onboarding, update  <-  live_call  <-  review  <-  home, practice
const AREA_LEVEL = { settings: 0, onboarding: 0, update: 0, live_call: 1, review: 2, home: 3, practice: 3 };

// The app root (the entry and the route table) wires every area together, so nothing imports it.
const ROOT_FILES = ["./main.tsx", "./app-routes.tsx"];

const zones = [
  ...["common", ...FOUNDATION, ...AREAS].map((name) => ({
    target: dir(name),
    from: ROOT_FILES,
    message: "The app root sits above everything; pass what a screen needs in from it instead.",
  })),
  { target: "./common", from: [...FOUNDATION, ...AREAS].map(dir), message: "common is the bottom layer." },
  ...FOUNDATION.map((name) => ({
    target: dir(name),
    from: AREAS.map(dir),
    message: "The foundation must not depend on a screen area; pass it in from the app root instead.",
  })),
  ...FOUNDATION.map((name) => ({
    target: dir(name),
    from: FOUNDATION.filter((other) => other !== name && FOUNDATION_LEVEL[other] >= FOUNDATION_LEVEL[name]).map(dir),
    message: "The foundation imports only what is below it: i18n, theme <- bridge <- api <- auth <- shell.",
  })),
  ...AREAS.map((name) => ({
    target: dir(name),
    from: AREAS.filter((other) => other !== name && AREA_LEVEL[other] >= AREA_LEVEL[name]).map(dir),
    message: "An area imports only the areas below it (settings, onboarding, update <- live_call <- review <- home, practice).",
  })),
];

export default tseslint.config(
  { ignores: ["node_modules", "../dist", "dist", "eslint.node.config.js"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { "react-hooks": reactHooks, import: importPlugin },
    settings: { "import/resolver": { node: { extensions: [".ts", ".tsx", ".js"] } } },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "warn",
      "import/no-restricted-paths": ["error", { zones, basePath: import.meta.dirname }],
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_" }],
    },
  },
  {
    // Every text a user sees or hears goes through a key in both languages. The few texts that stay
    // English in every language are written with `fixedEnglish(...)`, which this rule lets through,
    // so a reader and the rule can tell them from forgotten ones.
    files: ["**/*.tsx"],
    ignores: ["**/*.test.tsx", "**/testing/**", "bench/**"],
    plugins: { i18next },
    rules: {
      "i18next/no-literal-string": [
        "error",
        {
          mode: "jsx-only",
          "jsx-attributes": { include: ["aria-label", "title", "placeholder", "alt", "label", "description"] },
          // Arguments of these calls are keys, class names, ids and locale codes, not texts; a text
          // reaches JSX through `t(...)`, a screen's own text table, or `fixedEnglish(...)`. Calls are
          // named one by one: excluding every callee would also pass each text drawn inside a
          // `.map(...)` callback, as the plugin skips any literal under an excluded call.
          callees: {
            exclude: [
              "i18n(ext)?", "t", "t[A-Z]\\w*", "tt", "require", "clsx", "cn", "\\w+Text", "fixedEnglish", "console\\.\\w+", "Error",
              "use\\w+", "request", "navigate", "format\\w*", "Date", "Intl\\..*", "textField",
              "[A-Za-z.]*\\.(get|set|has|add|delete|mark|getItem|setItem|removeItem|querySelector|querySelectorAll|getAttribute|setAttribute|replace|split|join|test|match|push|startsWith|endsWith|includes|toLocale\\w+|invalidateQueries|setQueryData|getQueryData|addEventListener|removeEventListener)",
            ],
          },
          words: { exclude: ["[0-9!-/:-@[-`{-~\\s·•→←↑↓…—–%“”‘’]+", "Zub", "^\\p{Emoji}+$"] },
        },
      ],
    },
  },
);
