# The two commands a newcomer needs: `make run` and `make test`.
# Both install what is missing, configure and build; then one starts the
# player, the other runs every test.

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test deps configure build sanitize-test install deb clean

run: build
	cd $(BUILD) && ./quorrel

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	$(MAKE) sanitize-test

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# The unit tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test: deps
	cmake -S . -B $(SANITIZE_BUILD) -DQUORREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SANITIZE_BUILD) -j$(JOBS) --target quorrel_tests
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j$(JOBS) -L unit

# Installs the programs, the data packages and the desktop files under
# $(PREFIX), below $(DESTDIR) when that is set (for packaging).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, built with debhelper in a fresh copy of the source and
# checked with lintian; it lands in $(BUILD).
deb: deps
	scripts/build-deb.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
