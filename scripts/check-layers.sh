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

# Inside the engine the same holds for its folders. Folders of one step sit side by side
# and include none of each other. Files at the engine's top (its registration) may include
# every folder; nothing below includes them.
inner=(base json core "storage net physics anim audio haptics" render ui app)

inner_rank() {
    local i folder
    for i in "${!inner[@]}"; do
        for folder in ${inner[$i]}; do
            if [[ "$folder" == "$1" ]]; then echo "$i"; return; fi
        done
    done
    echo "${#inner[@]}"
}

for step in "${inner[@]}"; do
    for folder in $step; do
        own=$(inner_rank "$folder")
        [[ -d "src/platform/$folder" ]] || continue
        while IFS=: read -r file line text; do
            target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform\/([a-z_0-9]+)\/.*/\1/' <<<"$text")
            [[ "$target" == "$folder" ]] && continue
            theirs=$(inner_rank "$target")
            if (( theirs >= own )); then
                if (( theirs == own )); then where="which sits beside it"; else where="which sits above it"; fi
                echo "$file:$line: platform/$folder includes platform/$target, $where: ${text#"${text%%[![:space:]]*}"}" >&2
                status=1
            fi
        done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/[a-z_0-9]+/' "src/platform/$folder" \
                     --include='*.h' --include='*.cpp' || true)
    done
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
    echo "platform: ${inner[*]} (the same, inside the engine)"
fi
exit "$status"
