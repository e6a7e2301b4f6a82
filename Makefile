# make run  — install what is missing, build, and run the main job on the bundled example
# make test — install what is missing, build, and run the whole test suite
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test test-long docs asan tsan fuzz windows test-windows format clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# What make run prints of the example package, from the output of info and read.
define SUMMARY
import json, sys
info, tree = (json.load(open(path)) for path in sys.argv[1:3])
properties = {p["name"]: p["value"] for p in info["properties"]}
items = tree.get("items", [])
print("  written by  %s %s %s, header %s" % (properties.get("SourceProductVendor"),
      properties.get("SourceProductName"), properties.get("SourceProductVersion"), info["header"]))
print("  sections    %s" % ", ".join(s["title"] for s in info["sections"]))
print("  EDM data    %d items, %d bill of material lines" % (len(items),
      sum(len(i.get("billOfMaterial", [])) for i in items)))
print("  files       %s" % ", ".join(f["path"] for f in tree["extracted"]))
endef
export SUMMARY

run: build
	$(BUILD)/cli/plintary create --data examples/assembly.json -o $(BUILD)/example.dwf
	$(BUILD)/cli/plintary info $(BUILD)/example.dwf >$(BUILD)/example-info.json
	rm -rf $(BUILD)/example-files
	$(BUILD)/cli/plintary read $(BUILD)/example.dwf --extract $(BUILD)/example-files >$(BUILD)/example-data.json
	@echo "package: $(BUILD)/example.dwf"
	@python3 -c "$$SUMMARY" $(BUILD)/example-info.json $(BUILD)/example-data.json

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The API reference of include/plintary and the Python module, by Doxygen, in $(BUILD)/docs/html;
# the api_reference test checks that it makes no warning.
docs: build
	cmake --build $(BUILD) --target docs
# The long-running set: one entry past 4 GiB, written and read back (a few minutes).
test-long: build
	cmake --build $(BUILD) -j $(JOBS) --target test_long
	$(BUILD)/tests/test_long

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DPLINTARY_SANITIZE=ON -DPLINTARY_BENCHMARKS=OFF $(CMAKE_FLAGS)"

# The utility, package, EDM, JSON and catalogue tests, the C entry's concurrent runs and the worker pool under ThreadSanitizer, as they are
# and again with every entry deflated in blocks on workers and every large document read ahead.
TSAN_BUILD ?= build-tsan
# Not the tests that fork a child of a process with threads, which ThreadSanitizer does not
# follow.
TSAN_UNFORKED = GTEST_FILTER='-TaskGroup.AWaitingThreadRunsItsOwnQueuedTasksWhenEveryWorkerIsBusy:WorkerPool.StartsWorkersOnlyAsTasksNeedThemAndRunsShareThem'
TSAN_TESTS = $(TSAN_BUILD)/tests/test_package $(TSAN_BUILD)/tests/test_edm $(TSAN_BUILD)/tests/test_catalog \
  $(TSAN_BUILD)/tests/test_capi_concurrent $(TSAN_BUILD)/tests/test_util $(TSAN_BUILD)/tests/test_json

tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLINTARY_TSAN=ON \
	  -DPLINTARY_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_package test_edm test_catalog test_capi_concurrent \
	  test_util test_json
	for test in $(TSAN_TESTS); do $(TSAN_UNFORKED) TSAN_OPTIONS=halt_on_error=1 $$test || exit 1; done
	for test in $(TSAN_TESTS); do $(TSAN_UNFORKED) TSAN_OPTIONS=halt_on_error=1 PLINTARY_THREADS=4 $$test || exit 1; done

# Every fuzz target for FUZZ_SECONDS from a scratch copy of its committed corpus, built
# with clang under AddressSanitizer and UndefinedBehaviorSanitizer (fuzz/README.md).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_JOBS ?= 1

fuzz:
	@scripts/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLINTARY_FUZZ=ON -DPLINTARY_TESTS=OFF -DPLINTARY_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/campaign.sh -b $(FUZZ_BUILD) -t $(FUZZ_SECONDS) -j $(FUZZ_JOBS)

# Plintary.dll and its test clients, cross-compiled for 64-bit Windows with mingw-w64.
WINDOWS_BUILD ?= build-windows

windows:
	@scripts/install-deps.sh windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DPLINTARY_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The module under Wine with real COM clients, and packages exchanged with the Linux build.
test-windows: build windows
	tests/windows/run.sh $(WINDOWS_BUILD) $(BUILD)

# The C and C++ sources formatted as .clang-format says; scripts/check-format.sh checks them.
format: deps
	scripts/check-format.sh --fix

clean:
	rm -rf build build-asan build-tsan build-fuzz build-windows
