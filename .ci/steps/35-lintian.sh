# The Debian package as a release build makes it, checked by lintian with
# every tag shown: an error or a warning fails the step.
set -euo pipefail
build=build-package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
rm -f "$build"/oblist_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/oblist_*.deb)
dpkg-deb -I "$deb"
lintian -I -E --pedantic --fail-on error,warning "$deb"
echo "lintian: no error, no warning"
