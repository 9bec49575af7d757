# Whole-program flows against the real app in its real window (Xvfb, private session bus,
# WebKitWebDriver). Screenshots land in build/e2e/.
.PHONY: e2e
e2e: core-build
	cd e2e && npx vitest run
