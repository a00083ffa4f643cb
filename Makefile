# Curlwood: `make run` plays, `make test` checks. Both install what is missing first.

# What building and playing the game needs: `make run` installs these only.
RUN_PACKAGES := g++ cmake ninja-build pkg-config \
  libglm-dev nlohmann-json3-dev libfmt-dev libspdlog-dev libstb-dev libpng-dev libfreetype-dev \
  libbullet-dev libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core

# What the suite adds: the test and benchmark libraries, a display for the
# window tests, and the package's checkers (dpkg-dev and file for CPack's
# shlibdeps, lintian, appstreamcli, desktop-file-validate, man), GNU parallel for
# the balance shards and python3 for the command-line checks.
TEST_PACKAGES := libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth \
  dpkg-dev file lintian appstream desktop-file-utils man-db parallel python3

DEB_PACKAGES := $(RUN_PACKAGES) $(TEST_PACKAGES)

# The browser build: Debian's emscripten (it pulls in clang, lld, binaryen and
# node), dpkg-dev to unpack Debian's sources of the libraries it links, and
# chromium for the test that plays the page (tests/web); the header-only
# libraries and the font the page packs come from Debian as on the desktop,
# the font cut down to the letters the game writes by fontTools' subsetter.
WEB_PACKAGES := emscripten dpkg-dev chromium python3 python3-fonttools cmake ninja-build \
  libglm-dev nlohmann-json3-dev libfmt-dev libstb-dev fonts-dejavu-core

BUILD      ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD  ?= build-web
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# CI's native builds fail on any warning (CI=true is set by the runner).
WERROR_FLAGS := $(if $(filter true,$(CI)),-DCURLWOOD_WERROR=ON,)
WEB_CMAKE_FLAGS ?=
ARGS       ?=

.PHONY: all deps run-deps web-packages web-deps fuzz-deps build build-asan web run test test-fast test-asan \
  test-web web-screenshots bench fuzz sound-capture clean

all: build

# Only `make fuzz` needs clang and libFuzzer: `make test` replays the corpora
# with the programs the plain and sanitizer builds already make.
FUZZ_PACKAGES := clang libclang-rt-14-dev dpkg-dev

FUZZ_BUILD    ?= build-fuzz
FUZZ_SECONDS  ?= 60
# Harnesses fuzzing at once; the machine is shared.
FUZZ_PARALLEL ?= 4

# $(call install_missing,packages): checks with dpkg, installs as root, else says how.
define install_missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -z "$$missing" ]; then exit 0; fi; \
	echo "Missing Debian packages:$$missing"; \
	if [ "$$(id -u)" = "0" ]; then \
	  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq && \
	  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $$missing; \
	else \
	  echo "Install them with:"; \
	  echo "  sudo apt-get install -y$$missing"; \
	  exit 1; \
	fi
endef

deps:
	$(call install_missing,$(DEB_PACKAGES))

# Node's own packages may already bring npm (it then provides and conflicts
# with Debian's npm); Debian's npm is installed only when there is none.
web-packages:
	$(call install_missing,$(WEB_PACKAGES) $(if $(shell command -v npm),,npm))

# The test's browser driver (pinned in tests/web/package-lock.json), without a
# browser download: it drives Debian's chromium. Then the C libraries of the
# browser build, from Debian's sources (a second run builds nothing).
web-deps: web-packages
	@if [ ! -f tests/web/node_modules/.package-lock.json ] || \
	    ! cmp -s tests/web/package-lock.json tests/web/node_modules/.curlwood-lock; then \
	  echo "web-deps: npm ci (tests/web)"; \
	  cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 timeout 300 npm ci --no-audit --no-fund && \
	  cp package-lock.json node_modules/.curlwood-lock; \
	fi
	JOBS=$(JOBS) bash web/deps/build-deps.sh $(WEB_BUILD)

generator = $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja)

fuzz-deps:
	$(call install_missing,$(FUZZ_PACKAGES))

# A folder another generator configured keeps its generator (asking for Ninja
# there is an error); it is then configured again on each build, which is cheap.
$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(call generator,$(BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR_FLAGS) $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) $(call generator,$(ASAN_BUILD)) -DCMAKE_BUILD_TYPE=Debug -DCURLWOOD_SANITIZE=ON -DCURLWOOD_BENCH=OFF $(WERROR_FLAGS) $(CMAKE_FLAGS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The page, its .js, .wasm and packed assets in $(WEB_BUILD)/. The toolchain's
# JavaScript half finds its node modules only through NODE_PATH.
WEB_ENV := NODE_PATH=/usr/share/nodejs
WEB_PREFIX = $(abspath $(WEB_BUILD))/deps/prefix

$(WEB_BUILD)/build.ninja:
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCURLWOOD_WEB=ON \
	  -DCURLWOOD_TESTS=OFF -DCURLWOOD_BENCH=OFF -DCMAKE_PREFIX_PATH=$(WEB_PREFIX) \
	  $(WEB_CMAKE_FLAGS)

web: web-deps
	@$(MAKE) --no-print-directory $(WEB_BUILD)/build.ninja
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# `make run` builds the game alone in a folder of its own, so it needs none of
# the suite's packages and never meets the generator that configured $(BUILD).
RUN_BUILD ?= build-run

run-deps:
	$(call install_missing,$(RUN_PACKAGES))

# Configured once; `cmake --build` then drives whatever generator made it.
$(RUN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCURLWOOD_TESTS=OFF -DCURLWOOD_BENCH=OFF \
	  $(CMAKE_FLAGS)

# Without a display the game plays itself headless and prints what happened.
run: run-deps
	@$(MAKE) --no-print-directory $(RUN_BUILD)/CMakeCache.txt
	cmake --build $(RUN_BUILD) -j $(JOBS) --target curlwood
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./$(RUN_BUILD)/curlwood $(ARGS); \
	else \
	  echo "No display: playing headless."; \
	  ./$(RUN_BUILD)/curlwood --headless --frames 1800 --fixed-dt 0.0166667 --autoplay --trace-events $(ARGS); \
	fi

test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Plays the page in headless Chromium at phone size with touch (tests/web).
# It runs once, outside CTest, so neither native pass repeats it; the outer
# timeout is the last guard against a hang.
WEB_TEST_TIMEOUT ?= 900
test-web: web
	cd tests/web && CURLWOOD_WEB_ROOT=$(abspath $(WEB_BUILD)) \
	  timeout --kill-after=10 $(WEB_TEST_TIMEOUT) node --test --test-concurrency=1 \
	    DebSrcList.test.mjs PageApp.test.mjs PhonePlay.test.mjs

test: test-fast test-asan test-web test-package

# The Debian package from $(BUILD)'s programs: $(BUILD)/package/curlwood_<version>_amd64.deb
# (CPack, cmake/CurlwoodInstall.cmake). `make test-package` checks it with
# lintian, desktop-file-validate, appstreamcli and man, and plays the game
# from it unpacked into a throw-away root (tests/package/check_package.sh).
.PHONY: package test-package

package: build
	rm -f $(BUILD)/package/curlwood_*.deb
	cd $(BUILD) && cpack -G DEB

test-package: package
	bash tests/package/check_package.sh $(BUILD)

# The ready screen and paring at phone size into OUT (never committed), and
# the page's frame-time line under software GL.
OUT ?= build-web/screenshots
web-screenshots: web
	timeout --kill-after=10 300 node tests/web/Screenshots.mjs $(OUT) $(WEB_BUILD)

# The decoders the harnesses reach (zlib, libpng, FreeType), built from
# Debian's sources with the fuzzer's instrumentation (fuzz/deps/); the fuzz
# build links them instead of Debian's, so the fuzzer sees inside them.
FUZZ_PREFIX = $(abspath $(FUZZ_BUILD))/deps/prefix

# Every harness for FUZZ_SECONDS (the font harness to a million executions);
# prints executions, coverage, corpus and findings per harness. Configured
# every time, so a fuzz folder made before the instrumented decoders existed
# is pointed at them (and refused if it still holds Debian's).
fuzz: deps fuzz-deps
	JOBS=$(JOBS) bash fuzz/deps/build-deps.sh $(FUZZ_BUILD)
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCURLWOOD_FUZZ=ON -DCURLWOOD_TESTS=OFF -DCURLWOOD_BENCH=OFF -DCMAKE_PREFIX_PATH=$(FUZZ_PREFIX) \
	  -DCURLWOOD_FUZZ_DEPS=$(FUZZ_PREFIX) $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash fuzz/run_all.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

bench: build
	./$(BUILD)/curlwood-bench

# Only the sound capture measures with sox; nothing else needs it.
SOUND_PACKAGES := sox

# A window run under Xvfb recorded through SDL's disk audio driver, then
# measured (tools/capture_sound.sh; FRAMES and ARGS pass through).
sound-capture: build
	$(call install_missing,$(SOUND_PACKAGES))
	bash tools/capture_sound.sh $(BUILD) $(BUILD)/sound-capture

# The level-balance report: `make balance BALANCE_LEVELS=1-6 BALANCE_RUNS=4`.
# `make balance-screenshot` then shows the page as a browser draws it, with
# Debian's chromium (installed here only; the report itself needs no browser).
BALANCE_OUT      ?= out/balance
BALANCE_LEVELS   ?= 1-30
BALANCE_RUNS     ?= 20
BALANCE_ARGS     ?=
BALANCE_PACKAGES := chromium

.PHONY: balance balance-screenshot

balance: build
	./$(BUILD)/curlwood-balance --levels $(BALANCE_LEVELS) --runs $(BALANCE_RUNS) --out $(BALANCE_OUT) $(BALANCE_ARGS)

balance-screenshot:
	$(call install_missing,$(BALANCE_PACKAGES))
	chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1200,1600 \
	  --screenshot=$(abspath $(BALANCE_OUT))/balance.png file://$(abspath $(BALANCE_OUT))/balance.html

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
