# make run   - install what is missing, build, start the program
# make test  - the same set-up plus the test tools, then every test
# make build - build only
# make windows-deps - cross-build the Windows libraries (cached outside the checkout)
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: run test build deps test-deps configure asan bench screenshots clean windows-deps

run: deps build
	./$(BUILD_DIR)/tessora

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

configure:
	@test -f $(BUILD_DIR)/CMakeCache.txt || cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

deps:
	./scripts/install-deps

test-deps:
	./scripts/install-deps --test

# Unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	@test -f $(ASAN_DIR)/CMakeCache.txt || cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DTESSORA_SANITIZE=ON -DTESSORA_UNIT_TESTS_ONLY=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)

test: test-deps build asan
	./scripts/check-win32-dialogs
	cd $(ASAN_DIR) && ctest --output-on-failure
	cd $(BUILD_DIR) && ctest --output-on-failure

# The frame benchmark needs an X display: a virtual one when there is none.
bench: test-deps build
	@if [ -n "$$DISPLAY" ]; then ./$(BUILD_DIR)/tessora_bench; \
	else xvfb-run -a -s '-screen 0 1024x768x24' ./$(BUILD_DIR)/tessora_bench; fi

screenshots: test-deps build
	cd $(BUILD_DIR) && TESSORA_SCREENSHOT_DIR=$(CURDIR)/docs ./tessora_e2e_tests --gtest_filter='Screenshots.*'

# The prefix lands in ${TESSORA_WIN64_CACHE:-/var/cache/tessora}/win64-<recipe hash> and is
# reused while the recipe is unchanged; pass it to cmake/mingw-w64-x86_64.cmake.
windows-deps:
	./scripts/install-deps --windows
	./scripts/windows/build-deps
	@echo "TESSORA_WIN64_PREFIX=$$(./scripts/windows/build-deps --print-prefix)"

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
