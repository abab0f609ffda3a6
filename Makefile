# Two commands do everything on a fresh Debian 12 machine:
#   make run   installs what is missing, builds and starts kova
#   make test  the same, then runs every test
BUILD_DIR  ?= build
BUILD_TYPE ?= RelWithDebInfo
# Line tables only (file:line in backtraces): a quarter less compile time.
DEBUG_INFO ?= lines
JOBS       ?= $(shell nproc)
# Fuzzing: its own clang tree, FUZZ_SECONDS per target for `make fuzz`.
FUZZ_DIR     ?= $(BUILD_DIR)-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_keyed_unarchiver fuzz_route_point_file fuzz_route_sync_container

.PHONY: all deps configure build run test bench fuzz-build fuzz-corpus fuzz clean

all: build

deps:
	@scripts/install-deps.sh

# The tree `make run` and `make test` build holds kova's own code to no
# warnings (KOVA_WERROR); the bench and fuzz trees do not.
configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKOVA_DEBUG_INFO=$(DEBUG_INFO) -DKOVA_WERROR=ON $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/kova

# --timeout is the limit of tests registered without one of their own (plain
# add_test); kova_add_test gives each test program its own.
test: build fuzz-corpus
	@QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 120

# The fuzz targets are built with clang and the sanitizers in their own tree;
# only they and the libraries they need are compiled there.
fuzz-build: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVA_DEBUG_INFO=$(DEBUG_INFO) -DCMAKE_CXX_COMPILER=clang++ -DKOVA_BUILD_TESTS=OFF -DKOVA_BUILD_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)

# Each target once over its committed seed corpus (part of `make test`, so
# the targets keep building and the seeds keep passing).
fuzz-corpus: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
	  $(FUZZ_DIR)/bin/$$t -runs=0 fuzz/corpus/$$t >$(FUZZ_DIR)/$$t-corpus.log 2>&1 \
	    || { cat $(FUZZ_DIR)/$$t-corpus.log; exit 1; }; \
	  echo "$$t: seed corpus passes"; \
	done

# Each target for FUZZ_SECONDS; new inputs go to $(FUZZ_DIR)/work, findings
# (crash-*, leak-*, timeout-*) to $(FUZZ_DIR)/work as well.
fuzz: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_DIR)/work/$$t && echo "== $$t ($(FUZZ_SECONDS) s)" && \
	  (cd $(FUZZ_DIR)/work && ../bin/$$t -max_total_time=$(FUZZ_SECONDS) $$t $(CURDIR)/fuzz/corpus/$$t) || exit 1; \
	done

# Benchmarks in full, in their own optimised tree (the test tree builds them
# too and `make test` runs each once in its smoke mode).
bench: deps
	@cmake -S . -B $(BUILD_DIR)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVA_BUILD_TESTS=OFF -DKOVA_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD_DIR)-bench -j $(JOBS)
	@for b in $(BUILD_DIR)-bench/bin/bench_*; do echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b; done

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-bench $(FUZZ_DIR)
