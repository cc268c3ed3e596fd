# make test  — set up the machine, build everything, run every test under Wine,
#              then the 32-bit stage (as make stage32)
# make stage32 — the tests that prove the shipped 32-bit files, run from the
#              32-bit build: natively where 32-bit programs run, else in an
#              emulated machine (scripts/run-stage32)
# make test32 — every test of the 32-bit build the same way (long when emulated)
# make build — set up and build; build/dist is the install folder
# make run   — set up, build, install into the local Wine prefix, start the panel
# make bench — the benchmarks under bench/, figures printed

BUILD  ?= build
JOBS   ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup configure build test stage32 test32 run bench clean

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
	@scripts/run-stage32 $(BUILD)

stage32: build
	@scripts/run-stage32 $(BUILD)

test32: build
	@scripts/run-stage32 $(BUILD) --all

run: build
	@scripts/run-panel $(BUILD) $(VIRTUAL_DISPLAY)

bench: build
	@scripts/run-benchmarks $(BUILD)

clean:
	@rm -rf $(BUILD)
