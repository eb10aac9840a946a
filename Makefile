# Pellorin: `make run` builds and starts the viewer; `make test` builds and runs every test;
# `make check` builds and runs the quick suites (all but the end-to-end and install ones).
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: all deps build run test check demo fuzz bench install uninstall package clean

all: build

deps:
	@scripts/ensure-deps.sh

build: deps
	@cmake --preset default -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "make run: no display (DISPLAY is not set); use 'make demo' to play the samples under Xvfb" >&2; \
		exit 1; \
	fi
	@$(BUILD)/bin/pellorin

test: deps
	@scripts/run-tests.sh

check: deps
	@scripts/run-tests.sh --check

demo: build
	@scripts/demo.sh $(BUILD)

fuzz: deps
	@scripts/fuzz.sh $${FUZZ_SECONDS:-600}

bench: build
	@scripts/bench.sh $(BUILD)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# Removes the files the last install wrote, then the folders it created once they are empty.
uninstall:
	@if [ ! -f $(BUILD)/install_manifest.txt ]; then \
		echo "Nothing to uninstall: $(BUILD)/install_manifest.txt is missing" >&2; exit 1; fi
	@xargs -d '\n' rm -f < $(BUILD)/install_manifest.txt
	@if [ -f $(BUILD)/install_directories.txt ]; then \
		while IFS= read -r dir; do \
			if [ -d "$$dir" ]; then rmdir --ignore-fail-on-non-empty "$$dir"; fi; \
		done < $(BUILD)/install_directories.txt; \
		rm -f $(BUILD)/install_directories.txt; \
	fi
	@echo "Removed the files listed in $(BUILD)/install_manifest.txt"

# The Debian package, in $(BUILD).
package: build
	@scripts/make-package.sh $(BUILD)

clean:
	rm -rf build build-asan build-tsan build-fuzz build-without-optional
