# make test  — set up the machine, build everything, run every test under Wine
# make build — set up and build; build/dist is the install folder
# make run   — set up, build, install into the local Wine prefix, start the panel
# make bench — the benchmarks under bench/, figures printed

BUILD  ?= build
JOBS   ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup configure build test run bench clean

# The builds cmake starts are sub-makes; their "Entering directory" lines say nothing.
MAKEFLAGS += --no-print-directory

all: build

setup:
	@scripts/setup-machine

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@scripts/run-tests $(BUILD) $(JOBS)

run: build
	@scripts/run-panel $(BUILD) $(VIRTUAL_DISPLAY)

bench: build
	@scripts/run-benchmarks $(BUILD)

clean:
	@rm -rf $(BUILD)
