# Entry points: `make run` builds and starts the sketch, `make test` builds and runs every suite.
# PRESET picks the build for tests (debug, asan, tsan); run and bench use release.
PRESET ?= debug
JOBS ?= $(shell nproc)
XVFB := scripts/with-xvfb
AUDIO := scripts/with-audio

.PHONY: all deps build run test bench profile web format format-check clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target sketch
	scripts/run-sketch build/release/src/sketch

# GL and end-to-end suites need an X display: the whole run gets a virtual one
# unless one is already there. The sound suites get a private sound server (with-audio).
test: build
	@if [ -n "$$DISPLAY" ] && [ -z "$$CI" ]; then \
	  $(AUDIO) ctest --preset $(PRESET) -j $(JOBS); \
	else \
	  $(XVFB) $(AUDIO) ctest --preset $(PRESET) -j $(JOBS); \
	fi

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	scripts/run-benches build/release/bench

# The sketch, every example and their pages for the browser, into build/web (scripts/serve-web
# serves them). NOTE: Debian's emscripten finds Debian's acorn only through NODE_PATH.
web: deps
	NODE_PATH=$${NODE_PATH:-/usr/share/nodejs} emcmake cmake --preset web
	NODE_PATH=$${NODE_PATH:-/usr/share/nodejs} cmake --build --preset web -j $(JOBS)

# Instructions per frame of the triangle sketch against the raw GL program (callgrind).
profile: deps
	scripts/profile-frame

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf build
