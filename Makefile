# The two commands of the README: `make test` and `make run`.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: test run deps build-test build-release clean check-hand-detector-reference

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
test: deps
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

# Benchmarks: `make bench-NAME` builds the release and runs bench/NAME/run.sh with the build folder.
bench-%: build-release
	bench/$*/run.sh build/release

# Fuzzers: `make fuzz-NAME` builds fuzz/NAME with clang and libFuzzer and runs it FUZZ_SECONDS.
FUZZ_SECONDS ?= 180
fuzz-%: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAMBREL_FUZZ=ON -DAMBREL_BUILD_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS) --target fuzz_$*
	mkdir -p build/fuzz/corpus/$*
	build/fuzz/bin/fuzz_$* -max_total_time=$(FUZZ_SECONDS) $(FUZZ_ARGS_$*) build/fuzz/corpus/$* $(wildcard fuzz/$*/seeds) $(FUZZ_SEEDS_$*)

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
