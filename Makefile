# The two commands of the README. Both install what is missing first, so a fresh Debian 12 machine needs
# nothing else.
JOBS ?= $(shell nproc)

# `make run` installs what building and running need; `make test` and `make bench` add the desktops the tests
# run on, which never reach a user's desktop otherwise.
.PHONY: all deps test-deps build run install test bench fuzz format clean

all: build

deps:
	./scripts/install-deps

test-deps:
	./scripts/install-deps test

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

run: build
	./scripts/run-app build/dev/src/app/kestrane

install: build
	if [ "$$(id -u)" -eq 0 ]; then cmake --install build/dev; else sudo cmake --install build/dev; fi

test: test-deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	./scripts/headless ctest --preset ci -j $(JOBS)

bench: test-deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	./scripts/headless ./bench/run-all build/ci

# Not part of `make test`: each libFuzzer target for FUZZ_SECONDS, its corpus growing under build/fuzz. A crash
# stops the run with the report; the input that caused it is left in build/fuzz/artifacts/<target>/.
FUZZ_SECONDS ?= 30
FUZZERS := saved_state inbox_file ai_answer settings_file

fuzz:
	./scripts/install-deps fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@for t in $(FUZZERS); do \
	  mkdir -p build/fuzz/corpus/$$t build/fuzz/artifacts/$$t; \
	  echo "fuzz_$$t: $(FUZZ_SECONDS) s"; \
	  build/fuzz/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 -dict=fuzz/json.dict \
	    -artifact_prefix=build/fuzz/artifacts/$$t/ build/fuzz/corpus/$$t fuzz/corpus/$$t \
	    >build/fuzz/$$t.log 2>&1 || { tail -n 60 build/fuzz/$$t.log; exit 1; }; \
	  tail -n 1 build/fuzz/$$t.log; \
	done

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
