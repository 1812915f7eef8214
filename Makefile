# The two set-up commands:
#   make play   builds and launches the game
#   make test   builds and runs every test, headless
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: play test bench bench-startup bench-idle build configure bootstrap clean fuzz fuzz-smoke fuzz-build install uninstall package web web-play web-audit

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja:
	@scripts/bootstrap
	cmake -S . -B $(BUILD) -G Ninja -DTWINPATH_WERROR=ON $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: bootstrap configure
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/twinpath $(ARGS)

test: build web
	cd $(BUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

# The programs, their assets and the licences under PREFIX (~/.local for a
# player, /usr/local for root); uninstall takes away exactly what install added.
PREFIX ?= $(if $(filter 0,$(shell id -u)),/usr/local,$(HOME)/.local)
install: build
	scripts/install $(BUILD) $(PREFIX)

uninstall:
	scripts/uninstall $(BUILD)

# The browser version in $(WEB_BUILD)/site, and that site served on this
# machine for a browser to open.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
web: build
	@JOBS=$(JOBS) scripts/web-build $(BUILD) $(WEB_BUILD)

web-play: web
	@echo "Twinpath is served at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops it)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/site

# Lighthouse's audit of the site on a phone (throttled CPU and network) in
# headless Chromium: its scores and paint times. Lighthouse comes from npm,
# the first time, into ~/.cache/twinpath.
web-audit: web
	@scripts/web-audit $(WEB_BUILD)/site

# A Debian package of the install under /usr, in $(BUILD)/.
package: build
	cd $(BUILD) && cpack

bench: build
	$(BUILD)/twinpath_bench $(ARGS)

# Start-up time and peak memory of the game beside a bare SDL program of its
# size, on an optimised build of their own.
RELEASE_BUILD ?= build-release
bench-startup: bootstrap
	@JOBS=$(JOBS) scripts/bench-startup $(RELEASE_BUILD)

# The processor time of the game left idle on the menu and on the board, in a
# window, beside a bare SDL program presenting at the display's rate.
bench-idle: bootstrap
	@JOBS=$(JOBS) scripts/bench-idle $(RELEASE_BUILD)

# The fuzz targets (fuzz/*.cpp), built with clang and the sanitizers in their
# own folder. fuzz-smoke runs each for 30 s from its seeds, fuzz for FUZZ_SECONDS
# from what earlier runs found, $(JOBS) at once.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?= $(basename $(notdir $(wildcard fuzz/*.cpp)))

fuzz-build: bootstrap
	@test -f $(FUZZ_BUILD)/build.ninja || cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DTWINPATH_FUZZ=ON -DTWINPATH_TESTS=OFF -DTWINPATH_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz-smoke: fuzz-build
	@printf '%s\n' $(FUZZ_TARGETS) | FUZZ_FRESH=1 xargs -P $(JOBS) -I{} scripts/fuzz $(FUZZ_BUILD) {} 30

fuzz: fuzz-build
	@printf '%s\n' $(FUZZ_TARGETS) | xargs -P $(JOBS) -I{} scripts/fuzz $(FUZZ_BUILD) {} $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(WEB_BUILD)

# Every test (and a soak of random play) on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer. Reports of every process the tests start,
# the program and the lab included, are written to $(SANITIZE_REPORTS);
# any report fails the run.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_REPORTS = $(abspath $(SANITIZE_BUILD))/sanitizer-reports
SANITIZE_ENV = \
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:print_stacktrace=1:log_path=$(SANITIZE_REPORTS)/report \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=$(SANITIZE_REPORTS)/report

.PHONY: test-sanitize clean-sanitize
clean: clean-sanitize
clean-sanitize:
	rm -rf $(SANITIZE_BUILD)

$(SANITIZE_BUILD)/build.ninja:
	@scripts/bootstrap
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DTWINPATH_SANITIZE=ON -DTWINPATH_BENCH=OFF -DTWINPATH_WERROR=ON $(CMAKE_FLAGS)

test-sanitize: bootstrap $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	rm -rf $(SANITIZE_REPORTS) && mkdir -p $(SANITIZE_REPORTS)
	cd $(SANITIZE_BUILD) && env $(SANITIZE_ENV) SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	  ctest --output-on-failure -j $(JOBS); status=$$?; \
	  if [ -n "$$(ls -A $(SANITIZE_REPORTS))" ]; then cat $(SANITIZE_REPORTS)/*; status=1; fi; exit $$status
