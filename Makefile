# Entry points. Everything builds in Release with two jobs into build/.
JOBS ?= 2
BUILD ?= build

.PHONY: deps web host build test test-host test-web test-e2e demo install clean

deps:
	bash scripts/install-deps.sh

web: deps
	cd web && npm run build

host: web
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

build: host

test: build
	$(MAKE) test-web test-host test-e2e

test-web:
	cd web && npx vitest run

test-host:
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-e2e:
	bash e2e/run.sh

demo: build
	bash scripts/demo.sh

install: build
	bash scripts/install.sh

clean:
	rm -rf $(BUILD) web/dist
