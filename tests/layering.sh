#!/usr/bin/env bash
# Each folder of src/ may include only its own headers and those of the layers below it.
set -u
src=${1:?usage: layering.sh SRC_DIR}
layers=(platform util xml package manifest eplot edm automation json structure inspect view client catalog capi module)
rank() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}
status=0
for folder in "${layers[@]}"; do
  [ -d "$src/$folder" ] || continue
  own=$(rank "$folder")
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$text")
    [ "$target" = "$text" ] && continue
    r=$(rank "$target")
    if [ "$r" -gt "$own" ]; then
      echo "$file:$line: $folder must not include $target: $text"
      status=1
    fi
  done < <(grep -rn '#include "' "$src/$folder" || true)
done
[ $status -eq 0 ] && echo "layering: every include points down"
exit $status
