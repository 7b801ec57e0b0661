# Loamgraft: one command to set up and run, one to set up and test.
#   make run    installs what building and running the two programs need and is missing (no
#               test tool), builds them, opens the window (or, without a display, runs the
#               command-line tool on the bundled example)
#   make test   installs the rest that is missing (the tests' tools), builds everything, runs
#               every test (also under ASan/UBSan) and reports the C++ files whose layout
#               drifts from .clang-format
#   make bench  builds optimised and runs the benchmarks
#   make fuzz   builds the fuzzers with clang and runs each for FUZZ_SECONDS (default 60)
#   make windows       cross-builds loamgraft.exe and loamgraft-cli.exe with mingw-w64 into
#                      build-windows/ and packs dist/loamgraft-VERSION-windows-x64.zip and the
#                      installer dist/loamgraft-VERSION-windows-x64-setup.exe
#   make test-windows  builds the Windows tests and runs them under wine, compares the Windows
#                      programs' results with the Linux programs', and drives loamgraft.exe under
#                      wine in a virtual X server with the Linux build's real-window tests
#   make package       builds the Debian package dist/loamgraft_VERSION_amd64.deb
#   make programs      builds what the packages ship: the two programs, their manual pages, the
#                      licence and the notices
#   make install       installs the programs, their manual pages and the rest into /usr/local

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
WIN_BUILD ?= build-windows
DIST ?= dist
# What the packages ship: the two programs and the documents beside them (manual pages, licence,
# notices). Running, installing and packing build these and nothing else; the tests and the
# benchmarks are built by `make test`.
SHIPPED = loamgraft loamgraft-cli loamgraft_documents
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
# Rebuilds after switching branches are much quicker through ccache, where it is installed.
ifneq ($(shell command -v ccache 2>/dev/null),)
CMAKE_FLAGS += -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
endif

.PHONY: all deps deps-run deps-package build configure-all programs run test test-fast test-asan \
	bench fuzz install clean deps-windows windows test-windows package

all: build

# The packages each task needs (scripts/install-deps.sh holds the lists): running installs no
# test tool, testing installs everything.
deps-run:
	@scripts/install-deps.sh run
deps-package:
	@scripts/install-deps.sh package
deps:
	@scripts/install-deps.sh test

LINUX_CMAKE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOAMGRAFT_WERROR=ON $(CMAKE_FLAGS)
# Made first by `make run` (or the packing targets), the build has no tests or benchmarks, whose
# libraries are not installed then; everything else turns them on (configure-all).
$(BUILD)/CMakeCache.txt:
	$(LINUX_CMAKE) -DLOAMGRAFT_TESTS=OFF -DLOAMGRAFT_BENCH=OFF

# The benchmarks are compiled with everything else so that a change cannot break them unseen;
# `make bench` runs them from an optimised build of its own.
configure-all: deps
	@if ! grep -qx 'LOAMGRAFT_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt 2>/dev/null || \
	  ! grep -qx 'LOAMGRAFT_BENCH:BOOL=ON' $(BUILD)/CMakeCache.txt; then \
	  echo $(LINUX_CMAKE) -DLOAMGRAFT_TESTS=ON -DLOAMGRAFT_BENCH=ON; \
	  $(LINUX_CMAKE) -DLOAMGRAFT_TESTS=ON -DLOAMGRAFT_BENCH=ON; \
	fi

build: configure-all
	cmake --build $(BUILD) -j $(JOBS)

programs: deps-run $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(SHIPPED)

# The window and the command-line tool alone: a first run installs only what they need and opens
# the window within a few minutes, not after every test tool has been installed and every test
# and benchmark compiled.
run: deps-run $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target loamgraft loamgraft-cli
	@scripts/run.sh $(BUILD)

test-fast: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLOAMGRAFT_SANITIZE=ON -DLOAMGRAFT_WERROR=ON $(CMAKE_FLAGS)

test-asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

test: test-fast test-asan
	@scripts/format-drift.sh

$(BENCH_BUILD)/CMakeCache.txt:
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DLOAMGRAFT_BENCH=ON -DLOAMGRAFT_TESTS=OFF -DLOAMGRAFT_GUI=ON $(CMAKE_FLAGS)

bench: deps $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	bench/run $(BENCH_BUILD)

fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run

install: programs
	cmake --install $(BUILD)

# The Linux build's packages (the header-only libraries, GoogleTest's sources, the tests' tools)
# and Windows's (mingw-w64, its zlib, wine, NSIS).
deps-windows:
	@scripts/install-deps.sh windows

$(WIN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DLOAMGRAFT_WERROR=ON \
	  -DLOAMGRAFT_LINUX_CLI=$(CURDIR)/$(BUILD)/src/cli/loamgraft-cli \
	  -DLOAMGRAFT_LINUX_REALWINDOW_TESTS=$(CURDIR)/$(BUILD)/tests/realwindow/realwindow_tests $(CMAKE_FLAGS)

windows: deps-windows $(WIN_BUILD)/CMakeCache.txt
	cmake --build $(WIN_BUILD) -j $(JOBS) --target $(SHIPPED)
	rm -rf $(WIN_BUILD)/cpack
	cd $(WIN_BUILD) && cpack -G "ZIP;NSIS" -B $(CURDIR)/$(WIN_BUILD)/cpack
	@mkdir -p $(DIST)
	cp $(WIN_BUILD)/cpack/*windows-x64.zip $(WIN_BUILD)/cpack/*windows-x64-setup.exe $(DIST)/
	@ls -l $(DIST)/*windows-x64.zip $(DIST)/*windows-x64-setup.exe

# The comparisons with the Linux programs need those programs too: the command-line tool, and the
# real-window tests, which drive the Windows window as they drive the Linux one.
test-windows: windows configure-all
	cmake --build $(BUILD) -j $(JOBS) --target loamgraft-cli realwindow_tests
	cmake --build $(WIN_BUILD) -j $(JOBS)
	cd $(WIN_BUILD) && { ctest --output-on-failure -j $(JOBS); status=$$?; \
	  if [ -s wine-prefix.restarts ]; then \
	    echo "Test programs that wine failed to start and started again:"; cat wine-prefix.restarts; \
	  fi; exit $$status; }

package: deps-package programs
	rm -rf $(BUILD)/cpack
	cd $(BUILD) && cpack -G DEB -B $(CURDIR)/$(BUILD)/cpack
	@mkdir -p $(DIST)
	cp $(BUILD)/cpack/*.deb $(DIST)/
	@ls -l $(DIST)/*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(WIN_BUILD) build-fuzz $(DIST)
