# Two entry points: `make play` builds and starts the desktop player, `make test` builds and runs
# every test. Both install the Debian packages the project needs first (tools/install-deps).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The second build of `make test` (AddressSanitizer + UndefinedBehaviorSanitizer + LeakSanitizer)
# and the libFuzzer build (clang).
ASAN_BUILD ?= $(BUILD)-asan
FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CXX ?= clang++-14
FUZZ_CC ?= clang-14

.PHONY: all deps configure build play test test-asan test-fuzz fuzz fuzz-build test-long deb test-install clean web serve-web test-web lint

all: build

deps:
	@tools/install-deps

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

play: configure
	cmake --build $(BUILD) -j $(JOBS) --target orvelle_player
	$(BUILD)/platform/sdl/orvelle $(ARGS)

test: build
	cd $(BUILD) && SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory lint test-install test-asan test-fuzz test-web

# The Debian package $(BUILD)/orvelle_<version>_amd64.deb (CPack's DEB generator; packaging/).
deb: configure
	cmake --build $(BUILD) -j $(JOBS) --target orvelle_player orvelle_manpage
	cd $(BUILD) && cpack -G DEB

# The installed game checked as a player gets it: cmake --install into a temporary folder and the
# package unpacked with dpkg-deb -x, each validated and played offscreen (packaging/check-install).
test-install: configure
	cmake --build $(BUILD) -j $(JOBS) --target orvelle_player orvelle_manpage
	packaging/check-install $(BUILD)

# Style and static checks: every tracked C++ file formatted as .clang-format says, and clang-tidy's
# checks of .clang-tidy over the product code (platform/, Classes/) with every finding an error.
LINT_BUILD ?= $(BUILD)-lint
lint: deps
	cmake -S . -B $(LINT_BUILD) -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DORVELLE_TESTS=OFF \
	  -DORVELLE_BENCH=OFF >/dev/null
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
	run-clang-tidy -p $(LINT_BUILD) -j $(JOBS) -quiet '$(CURDIR)/(platform|Classes)/' >$(LINT_BUILD)/tidy.log 2>&1 || \
	  { grep -E 'warning:|error:' $(LINT_BUILD)/tidy.log | sort -u; echo "lint: clang-tidy findings"; exit 1; }
	@echo "lint: clean"

# The whole suite once more under the sanitizers (LeakSanitizer is on by default with ASan; the
# JVM tests turn it off through their own environment).
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLE_SANITIZE=ON \
	  -DORVELLE_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && SDL_AUDIODRIVER=dummy UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The fuzz targets (fuzz/): seeds and kept crash inputs replayed, then a few seconds of fuzzing
# each; skipped without clang.
fuzz-build: deps
	CC=$(FUZZ_CC) CXX=$(FUZZ_CXX) cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DORVELLE_FUZZ=ON -DORVELLE_TESTS=OFF -DORVELLE_BENCH=OFF -DORVELLE_PLAYER=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

test-fuzz:
	@if command -v $(FUZZ_CXX) >/dev/null; then \
	  $(MAKE) --no-print-directory fuzz-build && cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS); \
	else echo "test-fuzz: no $(FUZZ_CXX); fuzz targets skipped"; fi

# The long mode: everything of `make test`, then the soak bot over SOAK_LEVELS (200) levels in all
# five languages with restarts from the save.
SOAK_LEVELS ?= 200
SOAK_SEED ?= 1
test-long: test
	cd $(BUILD) && SDL_AUDIODRIVER=dummy ./tests/reliability/orvelle_soak --levels $(SOAK_LEVELS) --seed $(SOAK_SEED)

# Every fuzz target for FUZZ_SECONDS (60 s) each.
fuzz: fuzz-build
	fuzz/run --seconds $(FUZZ_SECONDS) --build $(FUZZ_BUILD)

# The browser build (docs/web.md): tools/web-deps builds the libraries once per machine into a
# cached prefix; the page, the game and its data land in $(WEB_BUILD)/site.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_ENV = EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs
# A new prefix (another lock) starts the configuration afresh: the cache holds library paths.
web: deps
	@prefix=$$(JOBS=$(JOBS) tools/web-deps) && \
	  if [ "$$(cat $(WEB_BUILD)/web-prefix 2>/dev/null)" != "$$prefix" ]; then rm -f $(WEB_BUILD)/CMakeCache.txt; fi && \
	  $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DORVELLE_TESTS=OFF -DORVELLE_BENCH=OFF -DORVELLE_JNI=OFF \
	    -DCMAKE_FIND_ROOT_PATH=$$prefix -DCMAKE_PREFIX_PATH=$$prefix >/dev/null && \
	  echo "$$prefix" > $(WEB_BUILD)/web-prefix
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	@echo "serve-web: open http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	/usr/bin/python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD)/site $(WEB_PORT)

# The end-to-end suite in headless Chromium (tests/web), against the desktop player's boards.
test-web: web build
	@cd tests/web && { test node_modules/.package-lock.json -nt package-lock.json || \
	  npm ci --no-audit --no-fund --ignore-scripts --silent; }
	node tests/web/run.js --site $(WEB_BUILD)/site --player $(BUILD)/platform/sdl/orvelle \
	  --shots $(WEB_BUILD)/shots

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(LINT_BUILD)
