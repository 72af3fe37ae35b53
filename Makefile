# The two commands of the README: `make test` and `make run`.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: test run deps build-test build-release bench clean

deps:
	@scripts/install-deps.sh

build-test: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAMBREL_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build/test -j $(JOBS)

test: build-test
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 300

build-release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build/release -j $(JOBS)

run: build-release
	scripts/run-app.sh build/release/app/ambrel

clean:
	rm -rf build
