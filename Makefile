# Entry points. Everything builds in Release with two jobs into build/.
JOBS ?= 2
BUILD ?= build
SANITIZED_BUILD ?= build-asan
FUZZ_SECONDS ?= 120
FUZZ_SMOKE_SECONDS ?= 2

.PHONY: bench deps deps-test deps-desktops check-format web configure host build test test-host test-web test-e2e test-desktops test-asan sanitized fuzz fuzz-smoke demo install package release soak clean

# What building needs; deps-test adds the run-time and test desktop (displays, compositors, a browser).
deps:
	bash scripts/install-deps.sh

deps-test:
	bash scripts/install-deps.sh --test

# The desktops of the desktop end-to-end files: GNOME Shell, KWin and Plasma's shell (much of KDE).
deps-desktops:
	bash scripts/install-deps.sh --desktops

web: deps
	cd web && npm run build

# A development build talks to the simulator unless told otherwise at run time.
configure: web
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DORVANE_TEST_BRIDGE=ON \
	  -DORVANE_API_BASE_URL= -DORVANE_WEB_BASE_URL= >/dev/null

host: configure
	cmake --build $(BUILD) -j $(JOBS)

build: host

test: build deps-test
	$(MAKE) check-format test-web test-host test-asan fuzz-smoke test-e2e

# Source layout: clang-format over host/ and tools/, Prettier over web/.
check-format:
	bash scripts/check-format.sh

test-web:
	cd web && npx vitest run

test-host:
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The host's non-GUI libraries and the simulator under AddressSanitizer + UBSan (clang), which
# also builds the fuzz targets. Only the tests labelled sanitized are built and run there; the others
# (windows, tray, web views) run in the Release build only.
sanitized: deps
	bash scripts/sanitized-build.sh $(SANITIZED_BUILD) $(JOBS)

test-asan: sanitized
	cd $(SANITIZED_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -L sanitized

fuzz: sanitized
	bash fuzz/run.sh $(SANITIZED_BUILD) $(FUZZ_SECONDS)

fuzz-smoke: sanitized
	bash fuzz/run.sh $(SANITIZED_BUILD) $(FUZZ_SMOKE_SECONDS)

test-e2e: deps-test
	bash e2e/run.sh

# Orvane on GNOME Shell and KDE's KWin, each headless in a session of its own; kept out of `test`
# for their install's weight (CI runs it after `test`).
test-desktops: build deps-desktops
	bash e2e/run.sh desktops

# Benchmarks: figures and ratios into bench/RESULTS.md; never part of `test`.
bench: build deps-test
	bash bench/run.sh

# Soak: an eight-hour ride at SOAK_TIME_FACTOR (default 20) with LAN drops; tens of minutes.
soak: build deps-test
	bash soak/run.sh

# The demo needs the web bundle, the application and the simulator; the tests are left unbuilt.
demo: configure deps-test
	cmake --build $(BUILD) -j $(JOBS) --target orvane ride-sim
	bash scripts/demo.sh

install: build
	bash scripts/install.sh

# Builds for riders name the service: make package API_BASE_URL=https://… WEB_BASE_URL=https://…
# The Debian package of the Release build, in $(BUILD)/package/.
package: web
	API_BASE_URL="$(API_BASE_URL)" WEB_BASE_URL="$(WEB_BASE_URL)" BUILD=$(BUILD) JOBS=$(JOBS) bash scripts/package.sh

# A signed release for the updater (docs/releases.md):
# RELEASE_KEY=<minisign secret key> make release API_BASE_URL=https://… WEB_BASE_URL=https://…
release: web
	API_BASE_URL="$(API_BASE_URL)" WEB_BASE_URL="$(WEB_BASE_URL)" JOBS=$(JOBS) bash scripts/release.sh

clean:
	rm -rf $(BUILD) build-release build-release-e2e web/dist
