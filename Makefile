# Ragfall: `make play` plays the game, `make test` runs every test.
# Both install missing Debian packages first (scripts/install-deps.sh).

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps build build-san play test test-plain test-asan test-fuzz test-crash bench clean

deps:
	@bash scripts/install-deps.sh

# Line tables only (-g1): backtraces keep their files and lines, and the build with its
# hundred test programs compiles and links about a third faster than with full -g.
RELWITHDEBINFO_FLAGS ?= -O2 -g1 -DNDEBUG

build: deps
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$(RELWITHDEBINFO_FLAGS)" \
		$(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)

# One clang build with AddressSanitizer and UndefinedBehaviorSanitizer serves the sanitized
# tests and the fuzz targets (scripts/fuzz.sh configures the same).
build-san: deps
	@bash scripts/fuzz.sh --configure build-san
	@cmake --build build-san -j $(JOBS)

# `make play` opens the game's window (PLAY_ARGS may add --window WxH, --data-dir DIR ...).
# Without a display (the binary answers status 3) it says so and plays one headless
# dismount on level 0 instead, printing its result line.
PLAY_ARGS ?=

play: build
	@./build/ragfall $(PLAY_ARGS); status=$$?; \
	if [ $$status -eq 3 ]; then \
	  echo "make play: no display to open the window on; playing one headless dismount instead"; \
	  ./build/ragfall --headless --level 0 --doll 0 --power 1; \
	else exit $$status; fi

test: test-plain test-asan test-fuzz test-crash

test-plain: build
	@cd build && ctest --output-on-failure -j $(JOBS)

# The window runs are left to the plain build, and so are the sweeps that run the same
# check over every shipped course (every prop slot within reach, every course ending in
# time, the doll framed, the props view, the HUD over each sky, the view before the
# launch): they check the content, not memory, and random dismounts under the sanitizers
# are scripts/soak.py's.
ASAN_SKIP ?= ^(ShippedLevels/PropSlotReach\.|Shipped/EveryCourse\.|Levels/StartView\.|Levels/HudOverTheSky\.|DollInView\.TheHipStaysFramedOnEveryLevel|DollInView\.TheHipStaysFramedWhenTheDollIsTornApart|OnTheLevel\.ThePropsViewShowsEverySlotOfEveryLevel|ShippedContent\.AFullPowerLaunchRunsDownEachCourse)
test-asan: build-san
	@cd build-san && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) -LE e2e -E '$(ASAN_SKIP)'

# Every fuzz target for a short while, JOBS at once; found inputs are kept in
# build-san/artifacts. scripts/fuzz.sh TARGET SECONDS runs one for long.
FUZZ_SECONDS ?= 15
test-fuzz: build-san
	@FUZZ_JOBS=$(JOBS) RAGFALL_FUZZ_BUILD=build-san bash scripts/fuzz.sh --all $(FUZZ_SECONDS)

# SIGKILLs during headless dismounts and window sessions, then checks the data folder.
CRASH_KILLS ?= 20
test-crash: build
	@python3 scripts/crash_inject.py --kills $(CRASH_KILLS) --window-every 10

bench: build
	@for b in build/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf build build-san
