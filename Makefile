# The two commands of the README: `make test` and `make run`.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: test run install deps build-test build-release clean check-hand-detector-reference fuzz-check

deps:
	@scripts/install-deps.sh
	@scripts/install-npm-deps.sh

BUILD_TEST = cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAMBREL_SANITIZE=ON -DAMBREL_WEBENGINE=ON $(CMAKE_FLAGS) \
	&& cmake --build build/test -j $(JOBS)

build-test: deps
	$(BUILD_TEST)

# Builds and runs every test. The build's duration (the packages' check excluded, which runs once)
# is printed before the tests start, and ctest's own closing lines (its "Total Test time") stay
# the last lines of the output.
test: deps fuzz-check
	@start=$$(date +%s); \
	echo '$(BUILD_TEST)'; \
	$(BUILD_TEST) || exit $$?; \
	echo "make test: build took $$(( $$(date +%s) - start )) s"
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 300

build-release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DAMBREL_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build/release -j $(JOBS)

# ARGS go to the app: make run ARGS="--hand-replay tools/prompt-preview/streams/thumbs-up.jsonl".
ARGS ?=
run: build-release
	scripts/run-app.sh build/release/bin/ambrel $(ARGS)

# Installs the release under PREFIX (~/.local unless given: make install PREFIX=/opt/ambrel): the
# programs in PREFIX/bin, the app's libraries in PREFIX/lib/ambrel, the hand models, a desktop entry
# and the icon under PREFIX/share. A prefix the user owns needs no sudo; the build's own list of the
# files it wrote is build/release/install_manifest.txt.
PREFIX ?= $(HOME)/.local
install: build-release
	cmake --install build/release --prefix "$(PREFIX)"

# Benchmarks: `make bench-NAME` builds the release and runs bench/NAME/run.sh with the build folder.
bench-%: build-release
	bench/$*/run.sh build/release

# Fuzzers: `make fuzz-NAME` builds fuzz/NAME with clang and libFuzzer and runs it FUZZ_SECONDS.
FUZZ_SECONDS ?= 180
# The fuzz targets share one copy of the app library (a shared library).
FUZZ_CONFIGURE = CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAMBREL_FUZZ=ON \
	-DAMBREL_BUILD_TESTS=OFF -DAMBREL_SHARED_CORE=ON
fuzz-%: deps
	$(FUZZ_CONFIGURE)
	cmake --build build/fuzz -j $(JOBS) --target fuzz_$*
	mkdir -p build/fuzz/corpus/$*
	build/fuzz/bin/fuzz_$* -max_total_time=$(FUZZ_SECONDS) $(FUZZ_ARGS_$*) build/fuzz/corpus/$* $(wildcard fuzz/$*/seeds) $(FUZZ_SEEDS_$*)

# `make test` keeps the fuzz targets built: fuzz-check builds them all, as `make fuzz-NAME` does,
# and replays each one's seeds once, so that a target that no longer builds, or that fails on its
# own seeds, fails the run.
FUZZ_NAMES = $(patsubst fuzz/%/CMakeLists.txt,%,$(wildcard fuzz/*/CMakeLists.txt))
fuzz-check: deps
	@start=$$(date +%s); \
	echo '$(FUZZ_CONFIGURE)'; \
	$(FUZZ_CONFIGURE) >/dev/null && cmake --build build/fuzz -j $(JOBS) --target fuzzers || exit $$?; \
	$(MAKE) --no-print-directory -j $(JOBS) --output-sync=line $(addprefix fuzz-replay-,$(FUZZ_NAMES)) || exit $$?; \
	echo "make test: $(words $(FUZZ_NAMES)) fuzz targets built and their seeds replayed in $$(( $$(date +%s) - start )) s"

# One target's seeds, run once each (-runs=0); the seed folders are looked up only now, after the
# build fetched the hand models.
fuzz-replay-%:
	@mkdir -p build/fuzz/replay
	@if build/fuzz/bin/fuzz_$* -runs=0 -print_final_stats=1 -artifact_prefix=build/fuzz/replay/$*- $(FUZZ_ARGS_$*) \
	    $(wildcard fuzz/$*/seeds $(FUZZ_SEEDS_$*)) >build/fuzz/replay/$*.log 2>&1; then \
	  echo "fuzz_$*: $$(sed -n 's/^stat::number_of_executed_units: *//p' build/fuzz/replay/$*.log) inputs replayed"; \
	else \
	  cat build/fuzz/replay/$*.log; echo "fuzz_$*: fails on its seeds (build/fuzz/replay/$*.log)"; exit 1; \
	fi

# The model reader's seeds are the hand models the build fetches (never committed); a model
# verifies only whole, so inputs may be as large as the largest of them.
FUZZ_SEEDS_tflite_model = build/fuzz/share/ambrel/hand-models
FUZZ_ARGS_tflite_model = -max_len=6000000

# A conflict's versions of up to 64 KiB, so that the line diff's table and search both run; the
# memory limit is its cap.
FUZZ_ARGS_three_way = -rss_limit_mb=400 -max_len=65536

# The hand detector against the models' own published runtime (WASM in headless chromium) on the
# rendered hand fixtures; not part of `make test` (it needs chromium and npm; about a minute).
check-hand-detector-reference: build-release
	tests/app/gestures/landmarks/reference/check-reference.sh build/release

clean:
	rm -rf build
