# Curlwood: `make run` plays, `make test` checks. Both install what is missing first.

DEB_PACKAGES := g++ cmake ninja-build pkg-config \
  libglm-dev nlohmann-json3-dev libfmt-dev libspdlog-dev libstb-dev libpng-dev libfreetype-dev \
  libbullet-dev libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 \
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core xvfb xauth

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ARGS       ?=

.PHONY: all deps fuzz-deps build build-asan run test test-fast test-asan bench fuzz sound-capture clean

all: build

# Only `make fuzz` needs clang and libFuzzer: `make test` replays the corpora
# with the programs the plain and sanitizer builds already make.
FUZZ_PACKAGES := clang libclang-rt-14-dev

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
	  DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	else \
	  echo "Install them with:"; \
	  echo "  sudo apt-get install -y$$missing"; \
	  exit 1; \
	fi
endef

deps:
	$(call install_missing,$(DEB_PACKAGES))

fuzz-deps:
	$(call install_missing,$(FUZZ_PACKAGES))

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCURLWOOD_SANITIZE=ON -DCURLWOOD_BENCH=OFF $(CMAKE_FLAGS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Without a display the game plays itself headless and prints what happened.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./$(BUILD)/curlwood $(ARGS); \
	else \
	  echo "No display: playing headless."; \
	  ./$(BUILD)/curlwood --headless --frames 1800 --fixed-dt 0.0166667 --autoplay --trace-events $(ARGS); \
	fi

test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test: test-fast test-asan

$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCURLWOOD_FUZZ=ON -DCURLWOOD_TESTS=OFF -DCURLWOOD_BENCH=OFF $(CMAKE_FLAGS)

# Every harness for FUZZ_SECONDS; prints executions and findings per harness.
fuzz: deps fuzz-deps $(FUZZ_BUILD)/build.ninja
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
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
