#!/bin/sh
# Only platform/ may reach SDL, host files or host time; the title goes through the DOS layer.
cd "$(dirname "$0")/.."
bad=$(grep -rnE '#include *[<"](SDL|png\.h|dirent\.h|unistd\.h|sys/)|\b(fopen|opendir|getcwd|chdir|time\(|rand\(|srand\(|clock_gettime)\b' \
    shell display pictures engine editor gallery animation options printing help music installer games 2>/dev/null || true)
# Tools, the kit, tests, benchmarks and fuzzers may touch host files, but SDL stays in platform/.
bad="$bad$(grep -rnE '#include *[<"]SDL' tools kit tests bench fuzz 2>/dev/null || true)"
if [ -n "$bad" ]; then
    echo "Host access outside platform/:"; echo "$bad"; exit 1
fi
