# Set-up and everyday commands. `make run` and `make test` work on a fresh Debian 12 machine.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

# Debian packages the build and the program need.
PACKAGES := build-essential cmake ninja-build ccache pkg-config \
  googletest libgtest-dev libgmock-dev libbenchmark-dev \
  libsdl2-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri \
  libbox2d-dev libopenal-dev libalut-dev libogg-dev libvorbisidec-dev libvorbis-dev \
  libfreetype-dev fonts-dejavu-core libpng-dev libjpeg-dev libgif-dev zlib1g-dev \
  libzip-dev libjson-c-dev libcurl4-openssl-dev libcairo2-dev libfontconfig-dev \
  clang libclang-rt-14-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all build deps run test bench clean
all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	fi

build/build.ninja: CMakeLists.txt CMakePresets.json
	cmake --preset default

build: build/build.ninja
	cmake --build build -j $(JOBS)

run: deps build
	-./build/bin/driftwake

build-test/build.ninja: CMakeLists.txt CMakePresets.json
	cmake --preset test

test: deps build-test/build.ninja
	cmake --build build-test -j $(JOBS)
	ctest --preset test -j $(JOBS)

bench: build
	@for b in build/bin/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build build-test
