# The two commands of the README. Both install what is missing first, so a fresh Debian 12 machine needs
# nothing else.
JOBS ?= $(shell nproc)

.PHONY: all deps build run install test bench format clean

all: build

deps:
	./scripts/install-deps

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

run: build
	./scripts/run-app build/dev/src/app/kestrane

install: build
	if [ "$$(id -u)" -eq 0 ]; then cmake --install build/dev; else sudo cmake --install build/dev; fi

test: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	./scripts/headless ctest --preset ci -j $(JOBS)

bench: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	./scripts/headless ./bench/run-all build/ci

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
