# The two set-up commands: `make demo` renders into out/, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Compiler cache hits across clones and build folders: paths are hashed relative to the tree.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: deps configure build demo readme-images test bench sanitize fuzz clean

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@$(BUILD)/tools/olm_demo out

# The README's pictures: renders the demo into out/, then writes a few of its pictures at 1x
# into docs/images/ (committed, so refresh them with the code they show).
readme-images: build
	@$(BUILD)/tools/olm_demo out --readme docs/images

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/bench/olm_bench --benchmark_min_time=0.2

# The sanitizers' settings are CI's: the font libraries' one-time allocations are suppressed.
SANITIZER_ENV = ASAN_OPTIONS=$${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1} \
    UBSAN_OPTIONS=$${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    LSAN_OPTIONS=$${LSAN_OPTIONS:-suppressions=$(CURDIR)/.ci/lsan.supp:print_suppressions=0}

sanitize:
	@$(SANITIZER_ENV) $(MAKE) --no-print-directory test BUILD=build-asan \
	    CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DOLM_SANITIZE=ON -DOLM_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)"

# Random sequences of gestures and settings on a calendar, under the sanitizers, for SECONDS
# (one core); a failure prints its seed and a shortened sequence. SEED=n replays one seed.
SECONDS ?= 60
SEED ?=
fuzz:
	@$(MAKE) --no-print-directory configure BUILD=build-asan \
	    CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DOLM_SANITIZE=ON -DOLM_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)"
	@cmake --build build-asan -j $(JOBS) --target test_olmcalendar
	@OLM_FUZZ_SECONDS=$(SECONDS) OLM_FUZZ_SEED=$(SEED) $(SANITIZER_ENV) \
	    build-asan/tests/test_olmcalendar --gtest_also_run_disabled_tests \
	    --gtest_filter=CalendarFuzz.DISABLED_TimedRun

clean:
	rm -rf build build-static build-shared build-asan out
