# The floors of the program: every include points down, and the core
# includes no system header and has no conditional compilation.
set -euo pipefail
bash tools/check-floors.sh
