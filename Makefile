# make run   - install what is missing, build, start the program
# make test  - the same set-up plus the test tools, then every test
# make build - build only
# make install - build and install under PREFIX (default /usr/local; DESTDIR respected)
# make package - build a .deb with CPack
# make fuzz  - build the libFuzzer targets with clang and run each for FUZZ_SECONDS
# make windows-deps - cross-build the Windows libraries (cached outside the checkout)
# make windows - the Windows program: dist/tessora-VERSION-win64.zip and its installer dist/tessora-VERSION-setup.exe
# make test-windows - the Windows build's unit tests and end-to-end tests under wine
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
PLAIN_DIR ?= build-plain
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= load_png load_jpg load_tga load_pcx palette_gpl palette_hex palette_pal palette_png palette_txt palette_ase command_line
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# What `make install` and `make package` build: the program and its installed files, no tests
# (TESSORA_PACKAGE_TARGETS in cmake/install.cmake, which cpack builds, is the same list).
INSTALL_TARGETS = tessora tessora_icons tessora_docs

.PHONY: run test build build-all deps test-deps fuzz-deps configure asan plain-build fuzz bench screenshots clean \
	install package windows-deps windows test-windows

run: deps build
	./$(BUILD_DIR)/tessora

# The program alone: a plain build needs none of the test packages.
build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tessora

# The binary, logo, desktop entry, AppStream metadata, icons and manual page.
install: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(INSTALL_TARGETS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The same files as a .deb in $(BUILD_DIR); Depends comes from dpkg-shlibdeps.
# Only the installed targets are built: cpack does not build everything.
package: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(INSTALL_TARGETS)
	cd $(BUILD_DIR) && cpack -G DEB

configure:
	@test -f $(BUILD_DIR)/CMakeCache.txt || cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

deps:
	./scripts/install-deps

test-deps:
	./scripts/install-deps --test

fuzz-deps:
	./scripts/install-deps --fuzz

# Everything: the program, the tests and the benchmarks.
build-all: configure
	cmake -S . -B $(BUILD_DIR) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	@test -f $(ASAN_DIR)/CMakeCache.txt || cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DTESSORA_SANITIZE=ON -DTESSORA_UNIT_TESTS_ONLY=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)

# Proves that the program configures and builds without any test package.
plain-build:
	@test -f $(PLAIN_DIR)/CMakeCache.txt || cmake -S . -B $(PLAIN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
	cmake --build $(PLAIN_DIR) -j $(JOBS) --target tessora

test: test-deps build-all asan plain-build
	./scripts/check-format
	./scripts/check-win32-dialogs
	cd $(ASAN_DIR) && ctest --output-on-failure
	cd $(BUILD_DIR) && ctest --output-on-failure

# Each fuzz target for FUZZ_SECONDS, starting from the committed seeds in
# fuzz/corpus/<target> (and the words in fuzz/<target>.dict when there is one);
# what it learns goes to $(FUZZ_DIR)/corpus/<target>, and each crash, leak or
# time-out to $(FUZZ_DIR)/findings/<target>/. All targets run; the run fails
# when any of them found something.
fuzz: fuzz-deps
	@test -f $(FUZZ_DIR)/CMakeCache.txt || CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSORA_FUZZ=ON
	@# Again each time, so that targets added since the folder was made are known.
	cmake -S . -B $(FUZZ_DIR) >/dev/null
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(addprefix tessora_fuzz_,$(FUZZ_TARGETS))
	@failed=""; for target in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_DIR)/corpus/$$target $(FUZZ_DIR)/findings/$$target; \
		echo "== $$target: $(FUZZ_SECONDS) s"; \
		words=""; if [ -f fuzz/$$target.dict ]; then words="-dict=fuzz/$$target.dict"; fi; \
		./$(FUZZ_DIR)/tessora_fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 \
			-print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/findings/$$target/ $$words \
			$(FUZZ_DIR)/corpus/$$target fuzz/corpus/$$target || failed="$$failed $$target"; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz: findings in$$failed (see $(FUZZ_DIR)/findings/)"; exit 1; fi

# The frame benchmark needs an X display: a virtual one when there is none.
bench: test-deps build-all
	./scripts/fetch-quality-photos $(BUILD_DIR)/quality-photos
	@if [ -n "$$DISPLAY" ]; then ./$(BUILD_DIR)/tessora_bench; \
	else xvfb-run -a -s '-screen 0 1024x768x24' ./$(BUILD_DIR)/tessora_bench; fi
	./bench/idle-cpu $(BUILD_DIR)

screenshots: test-deps build-all
	cd $(BUILD_DIR) && TESSORA_SCREENSHOT_DIR=$(CURDIR)/docs ./tessora_e2e_tests --gtest_filter='Screenshots.*'

# The prefix lands in ${TESSORA_WIN64_CACHE:-/var/cache/tessora}/win64-<recipe hash> and is
# reused while the recipe is unchanged; pass it to cmake/mingw-w64-x86_64.cmake.
windows-deps:
	./scripts/install-deps --windows
	./scripts/windows/build-deps
	@echo "TESSORA_WIN64_PREFIX=$$(./scripts/windows/build-deps --print-prefix)"

# tessora.exe, stripped, with its DLLs, logo, fallback font and README in one zip,
# and the same files in an installer (NSIS). VERSION is project()'s in CMakeLists.txt.
windows: windows-deps
	JOBS=$(JOBS) ./scripts/windows/build-zip

# The unit tests (the core's own and the rest) cross-built and run under wine,
# then the zip's program driven under wine in Xvfb and compared with the Linux
# build's files, and the installer run, checked and uninstalled in a wine prefix
# of its own.
test-windows: test-deps windows
	JOBS=$(JOBS) ./scripts/windows/build-zip --target tessora_core_tests
	JOBS=$(JOBS) ./scripts/windows/build-zip --target tessora_unit_tests
	./scripts/windows/run-wine build-win64/tessora_core_tests.exe
	./scripts/windows/run-wine build-win64/tessora_unit_tests.exe
	./scripts/windows/e2e

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(PLAIN_DIR) $(FUZZ_DIR) build-win64 dist
