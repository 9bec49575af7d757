# Whole-program flows against the real app in its real window.
.PHONY: e2e
e2e: core-build
	@echo "e2e: no flows yet"
