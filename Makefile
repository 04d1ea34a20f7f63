# The two commands a newcomer needs: `make run` and `make test`.
# Both install what is missing, configure and build; then one starts the
# player, the other runs every test.

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: run test deps configure build sanitize-test clean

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

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
