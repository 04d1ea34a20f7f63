# The two commands a newcomer needs: `make run` and `make test`.
# Both install what is missing, configure and build; then one starts the
# player, the other runs every test.

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
WINDOWS_BUILD ?= build-windows
WINDOWS32_BUILD ?= build-windows-i686
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

# ccache, which scripts/install-deps.sh installs, compiles each source once
# for all the builds of a machine; with the checkout as its base folder the
# cache serves every clone, wherever it lies.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR ?= $(CURDIR)

.PHONY: run test bench deps configure build sanitize-test install deb windows windows32 windows-test clean

run: build
	cd $(BUILD) && ./quorrel

# The Linux tests, the sanitizer build's unit tests, then the Windows builds
# and their tests under Wine.
test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	$(MAKE) sanitize-test
	$(MAKE) windows-test

# What the player costs playing, and while nothing of it can be seen or
# heard, beside openmpt123 playing the same tune live through a private
# sound server; then through PulseAudio and PipeWire side by side; then on
# Wayland (headless sway) and X11 (Xvfb) side by side; not part of `make test`.
bench: build
	bench/quiet-vs-peers $(BUILD)
	bench/pipewire-vs-pulseaudio $(BUILD)
	bench/wayland-vs-x11 $(BUILD)

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(LAUNCHER)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# The unit tests, the replays of the fuzz corpora and the player's long run
# (soak) again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test: deps
	cmake -S . -B $(SANITIZE_BUILD) -DQUORREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(LAUNCHER)
	cmake --build $(SANITIZE_BUILD) -j$(JOBS) --target quorrel_tests archive_fuzz image_fuzz font_fuzz wav_format_fuzz mpris_fuzz \
	  quorrel quorrel-tool packages
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j$(JOBS) -L 'unit|corpus|soak'

# Windows, cross-built with mingw-w64: the programs, the data packages, a
# zip and an installer (NSIS), 64-bit in $(WINDOWS_BUILD), 32-bit in
# $(WINDOWS32_BUILD). The first
# build on a machine also builds the libraries into a cache (some minutes).
windows: build
	JOBS=$(JOBS) windows/build-windows.sh x86_64-w64-mingw32 $(WINDOWS_BUILD) $(BUILD)

windows32: build
	JOBS=$(JOBS) windows/build-windows.sh i686-w64-mingw32 $(WINDOWS32_BUILD) $(BUILD)

# Each Windows build's tests under Wine, the 64-bit build's, then the 32-bit
# one's: unit, sound, corpus replays and the end-to-end suite. A machine whose
# kernel runs no 32-bit x86 code (scripts/runs-i386-code.sh) has no 32-bit
# Wine; there the 32-bit build only compiles and links. WINDOWS_TESTS selects
# among the tests (CTest arguments, e.g. -LE e2e).
WINDOWS_TESTS ?=
windows-test: windows windows32
	JOBS=$(JOBS) windows/run-tests.sh $(WINDOWS_BUILD) $(WINDOWS_TESTS)
	@if scripts/runs-i386-code.sh; then \
	  echo "JOBS=$(JOBS) windows/run-tests.sh $(WINDOWS32_BUILD) $(WINDOWS_TESTS)"; \
	  JOBS=$(JOBS) windows/run-tests.sh $(WINDOWS32_BUILD) $(WINDOWS_TESTS); \
	else \
	  echo "The 32-bit Windows tests are not run: this machine's kernel runs no 32-bit x86 code."; \
	fi

# Installs the programs, the data packages and the desktop files under
# $(PREFIX), below $(DESTDIR) when that is set (for packaging).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, built with debhelper in a fresh copy of the source and
# checked with lintian; it lands in $(BUILD).
deb: deps
	scripts/build-deb.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(WINDOWS_BUILD) $(WINDOWS32_BUILD)
