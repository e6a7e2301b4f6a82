# make run  — install what is missing, build, and run the main job on the bundled example
# make test — install what is missing, build, and run the whole test suite
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test asan clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/cli/plintary create --data examples/assembly.json -o $(BUILD)/example.dwf
	@echo "package: $(BUILD)/example.dwf"

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DPLINTARY_SANITIZE=ON -DPLINTARY_BENCHMARKS=OFF $(CMAKE_FLAGS)"

clean:
	rm -rf build build-asan
