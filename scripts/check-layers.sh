#!/usr/bin/env bash
# The source folders are layers, each may include only its own folder and the layers
# below it. The order (lowest first) and why it runs that way: README.md, "Layout".
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(platform sdk config shell ads game levels app)

rank() {
    local i
    for i in "${!layers[@]}"; do
        if [[ "${layers[$i]}" == "$1" ]]; then echo "$i"; return; fi
    done
    echo -1
}

status=0
for layer in "${layers[@]}"; do
    own=$(rank "$layer")
    [[ -d "src/$layer" ]] || continue
    # Every quoted include that names a layer folder.
    while IFS=: read -r file line text; do
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1/' <<<"$text")
        theirs=$(rank "$target")
        if (( theirs > own )); then
            echo "$file:$line: $layer includes $target, which sits above it: ${text#"${text%%[![:space:]]*}"}" >&2
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "src/$layer" --include='*.h' --include='*.cpp' || true)
done

# A phone's SDKs are called through static entry points that carry no engine, so only their
# stand-ins look the engine up; everything else is handed the engine it runs in.
while IFS= read -r hit; do
    echo "$hit: only the SDK stand-ins (src/sdk) may use Engine::current()" >&2
    status=1
done < <(grep -rnE 'Engine::current(OrNull)?\(' src --include='*.h' --include='*.cpp' \
             | grep -vE '^src/(sdk/|platform/core/engine\.(h|cpp):)' || true)

if (( status == 0 )); then
    echo "layers: ${layers[*]} (each includes only itself and the ones before it)"
fi
exit "$status"
