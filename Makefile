# Top-level driver for the CMake build.
#   make report   build, then analyse the bundled sample log into build/report.html (XHTML),
#                 placing its numerical addresses by country when make geoip has run
#   make geoip    fetch a free country database into build/geoip/ (npm, data CC BY 4.0)
#   make check    build and run every test
#   make asan     build and run every test with AddressSanitizer and UBSan
#   make tsan     build and run every test with ThreadSanitizer (the reading threads)
#   make fuzz     build the libFuzzer targets with clang and run each for FUZZ_SECONDS (300)
#   make fuzz-ci  the same for 20 seconds each, as CI runs them
#   make install  install into PREFIX (/usr/local), staged under DESTDIR; make uninstall
#   make deb      build the Debian package build/ovelin_VERSION_ARCH.deb
JOBS ?= $(shell nproc)

.PHONY: all bootstrap build report geoip check asan tsan fuzz fuzz-ci bench install uninstall deb clean

all: build

bootstrap:
	@bash scripts/bootstrap.sh

build: bootstrap
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS)

GEOIP_DB = build/geoip/geo-whois-asn-country.mmdb
report: build
	./build/ovelin examples/sample.log -G +Obuild/report.html \
	  $(if $(wildcard $(GEOIP_DB)),"+CGEOIPFILE $(abspath $(GEOIP_DB))")
	@echo "report written to build/report.html: open it in a web browser (its images are in build/images/)"

geoip:
	@bash scripts/bootstrap.sh geoip
	@bash scripts/fetch_geoip.sh build/geoip

check: build
	cd build && ctest --output-on-failure -j $(JOBS)

asan: bootstrap
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DOVELIN_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

tsan: bootstrap
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DOVELIN_TSAN=ON >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure -j $(JOBS)

FUZZ_SECONDS ?= 300
fuzz:
	@bash scripts/bootstrap.sh fuzz
	@bash scripts/fuzz.sh $(FUZZ_SECONDS)

fuzz-ci:
	@bash scripts/bootstrap.sh fuzz
	@bash scripts/fuzz.sh 20

bench:
	@bash scripts/bootstrap.sh bench
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DOVELIN_TESTS=OFF -DOVELIN_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)

PREFIX ?= /usr/local
INSTALL_ENV = PREFIX='$(PREFIX)' DESTDIR='$(DESTDIR)' SYSCONFDIR='$(SYSCONFDIR)' MANDIR='$(MANDIR)'
install: build
	@$(INSTALL_ENV) bash scripts/install.sh install build

uninstall:
	@$(INSTALL_ENV) bash scripts/install.sh uninstall build

deb: build
	@bash scripts/make_deb.sh build build

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz
