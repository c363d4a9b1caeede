#!/usr/bin/env bash
# The layers, lowest first: a file may include its own layer and those below it, never one
# above. Prints every include that breaks the rule and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(platform state store game shell app)
status=0
for ((i = 0; i < ${#layers[@]}; i++)); do
  layer=${layers[i]}
  above=("${layers[@]:i+1}")
  [ ${#above[@]} -eq 0 ] && continue
  pattern="#include \"($(IFS='|'; echo "${above[*]}"))/"
  if hits=$(grep -rnE "$pattern" "$layer" --include='*.cpp' --include='*.h'); then
    echo "$layer may not include a layer above it:"
    echo "$hits"
    status=1
  fi
done
exit $status
