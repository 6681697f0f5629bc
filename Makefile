# Set-up and everyday commands. `make run` and `make test` work on a fresh Debian 12 machine.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

# Debian packages the build and the program need.
PACKAGES := build-essential cmake ninja-build ccache pkg-config \
  googletest libgtest-dev libgmock-dev libbenchmark-dev \
  libsdl2-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri \
  libbox2d-dev libopenal-dev libalut-dev libogg-dev libvorbisidec-dev libvorbis-dev \
  xvfb libx11-dev libxext-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra libpng-dev libjpeg-dev libgif-dev zlib1g-dev \
  libzip-dev libjson-c-dev libutf8proc-dev libcurl4-openssl-dev libcairo2-dev libfontconfig-dev \
  clang libclang-rt-14-dev lld

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# A first configure writes some seventy lines of compiler and library checks; they go to
# <build folder>/configure.log, and the terminal shows them only when the configure fails.
configure = @mkdir -p $(dir $@) && echo "Configuring $(dir $@) (cmake --preset $(1), log in $(dir $@)configure.log)" && \
  { cmake --preset $(1) > $(dir $@)configure.log 2>&1 || { cat $(dir $@)configure.log; exit 1; }; }

.PHONY: all build deps run test soak coverage bench fuzz tsan clean
all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	fi

build/build.ninja: CMakeLists.txt CMakePresets.json
	$(call configure,default)

# The program, the files beside it, the bare runner and the build's tools.
build: build/build.ninja
	cmake --build build -j $(JOBS)

# Only what the game needs to run: the program, its container and the files shipped beside it.
run: deps build/build.ninja
	cmake --build build -j $(JOBS) --target driftwake
	-./build/bin/driftwake

build-test/build.ninja: CMakeLists.txt CMakePresets.json
	$(call configure,test)

test: deps build-test/build.ninja
	cmake --build build-test -j $(JOBS)
	ctest --preset test -j $(JOBS)

# The sweeps over many seeds run whole (see tests/support/soak.h): a change to the game runs this
# before it lands.
soak: deps build-test/build.ninja
	cmake --build build-test -j $(JOBS)
	ctest --preset soak -j $(JOBS)

# A map of the game scripts and runner builtins no test reaches, from a run of the tests (without
# the soak) built with gcov's counters in build-coverage/; written to build-coverage/unreached.txt.
# A failing test still gives the map, and the make stops after it.
build-coverage/build.ninja: CMakeLists.txt CMakePresets.json
	$(call configure,coverage)

coverage: deps build-coverage/build.ninja
	@command -v python3 >/dev/null || $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q python3
	cmake --build build-coverage -j $(JOBS)
	find build-coverage -name '*.gcda' -delete
	ctest --preset coverage -j $(JOBS); status=$$?; \
	python3 tools/coverage/unreached.py build-coverage . > build-coverage/unreached.txt && \
	cat build-coverage/unreached.txt && echo "(written to build-coverage/unreached.txt)" && exit $$status

# Each fuzz target runs FUZZ_SECONDS from a fresh copy of its seeds (tests/fuzz/corpus/<name>/ or the
# name without "_fuzz"), so the checked-in corpus never grows; crashes are kept beside the copy. The
# last line gives each target's runs a second, failed ones left out.
FUZZ_SECONDS ?= 60
# Absolute: the targets that run game code work inside a folder of their own.
FUZZ_WORK := $(CURDIR)/build-fuzz/fuzz-work
FUZZ_SEEDS_texture_page_fuzz := container

build-fuzz/build.ninja: CMakeLists.txt CMakePresets.json
	$(call configure,fuzz)

fuzz: deps build-fuzz/build.ninja
	cmake --build build-fuzz -j $(JOBS)
	@failed=""; rates=""; \
	for bin in build-fuzz/bin/*_fuzz; do \
	  name=$$(basename $$bin); work=$(FUZZ_WORK)/$$name; \
	  rm -rf $$work $$work-crashes; mkdir -p $$work $$work-crashes; \
	  case $$name in texture_page_fuzz) extra="$(FUZZ_SEEDS_texture_page_fuzz)";; *) extra="";; esac; \
	  for seeds in $$name $${name%_fuzz} $$extra; do \
	    [ -d tests/fuzz/corpus/$$seeds ] && cp tests/fuzz/corpus/$$seeds/* $$work/; \
	  done; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  if $$bin -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$$work-crashes/ $$work > $$work.log 2>&1; then \
	    done_line=$$(grep -E '^#[0-9]+[[:space:]]+DONE' $$work.log | tail -1); echo "$$done_line"; \
	    rates="$$rates $${name%_fuzz}=$$(echo "$$done_line" | sed -n 's/.*exec\/s: \([0-9]*\).*/\1/p')"; \
	  else \
	    tail -30 $$work.log; failed="$$failed $$name"; \
	  fi; \
	done; \
	if [ -n "$$failed" ]; then echo "Fuzz targets that failed:$$failed (see $(FUZZ_WORK)/)"; fi; \
	echo "Runs a second:$$rates"; \
	if [ -n "$$failed" ]; then exit 1; fi

# The test programs of the areas that run threads of their own, under ThreadSanitizer in
# build-tsan/: a race is a failure. Races inside the system's libraries (the sound driver)
# are set aside by tests/tsan_suppressions.txt; the game's own code has none there. The platform's
# program holds the audio output limiter's thread; of its tests, the one whose forked child must
# notice a stop signal while its main thread sits in the system's wait for a grandchild is left
# out: under the checker the signal is noticed only once that wait has ended.
TSAN_TESTS := test_vm test_audio test_io test_code test_platform
TSAN_FILTER_test_platform := -Process.AStopRequestEndsTheChildAWaitIsStuckOn
build-tsan/build.ninja: CMakeLists.txt CMakePresets.json
	$(call configure,tsan)

tsan: deps build-tsan/build.ninja
	cmake --build build-tsan -j $(JOBS) --target $(TSAN_TESTS)
	@failed=""; for t in $(TSAN_TESTS); do \
	  echo "== $$t"; \
	  case $$t in test_platform) filter="$(TSAN_FILTER_test_platform)";; *) filter="*";; esac; \
	  if TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan_suppressions.txt" \
	     GTEST_FILTER="$$filter" build-tsan/bin/$$t > build-tsan/$$t.log 2>&1; then tail -1 build-tsan/$$t.log; \
	  else grep -A30 -m1 'WARNING: ThreadSanitizer' build-tsan/$$t.log || tail -30 build-tsan/$$t.log; failed="$$failed $$t"; fi; \
	done; \
	if [ -n "$$failed" ]; then echo "Under ThreadSanitizer:$$failed failed (logs in build-tsan/)"; exit 1; fi

# The benchmarks are built apart from the program, in build-bench/, optimised as the program is.
build-bench/build.ninja: CMakeLists.txt CMakePresets.json
	$(call configure,bench)

bench: deps build-bench/build.ninja
	cmake --build build-bench -j $(JOBS) --target benchmarks
	@for b in build-bench/bin/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build build-bench build-test build-fuzz build-coverage build-tsan
