# The README's test command: build and run every test tier.
set -euo pipefail
bash tests/run-all.sh
