#!/usr/bin/env bash
# scripts/check_layers against small trees: every raw write planted outside
# platform/ fails it, named by file and line; reads, methods named write and
# platform's own writes pass.
set -euo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A tree of its own with the check and the given files ("path" "code" pairs).
make_tree() {
  local tree="$1"
  shift
  mkdir -p "$tree/scripts"
  cp "$check" "$tree/scripts/check_layers"
  git -C "$tree" init -q
  while [ $# -gt 0 ]; do
    mkdir -p "$tree/$(dirname "$1")"
    printf '#include <cstdio>\n\n%s\n' "$2" >"$tree/$1"
    shift 2
  done
}

# What passes: reads, unrelated methods named write, platform's own writes.
make_tree "$work/clean" \
  storage/Reads.cpp 'FILE* f = std::fopen(path, "rb"); file.open(QIODevice::ReadOnly);' \
  report/Methods.cpp 'return RtfWriter::write(out); const std::string bytes = write(groups);' \
  app/Methods.cpp 'driver->write(bytes, written); history.save(historyPath()); painter.save();' \
  app/Door.cpp 'platform::writeAt(fd, path, 0, data, n); platform::renameFile(from, to);' \
  devices/Comment.cpp '// ::unlink(path) is what the door does' \
  platform/Door.cpp 'if (::rename(from, to) != 0) return;'
if ! output="$("$work/clean/scripts/check_layers" 2>&1)"; then
  echo "a clean tree failed: $output"
  failures=$((failures + 1))
fi

# Each planted write, on the third line of its file: the check fails naming it.
planted=(
  storage 'std::ofstream out(path, std::ios::binary);'
  storage 'std::unique_ptr<FILE, Closer> out(std::fopen(target.c_str(), "wb"));'
  storage 'fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);'
  storage 'std::filesystem::rename(from, to);'
  storage 'const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);'
  storage 'if (::pwrite(fd, data, size, 0) < 0) return;'
  storage 'namespace stdfs = std::filesystem; void f() { stdfs::remove_all(folder); }'
  report 'QSaveFile file(path);'
  report 'if (!file.open(QIODevice::WriteOnly)) return;'
  report 'QFile::remove(name);'
  app 'QDir().mkpath(folder);'
  app 'const bool gone = unlink(path.c_str()) == 0;'
  app 'shown->grab().save(folder + "/shot.png");'
  app 'ftruncate(fd, length);'
)
for ((i = 0; i < ${#planted[@]}; i += 2)); do
  folder="${planted[i]}"
  tree="$work/planted$i"
  make_tree "$tree" "$folder/Planted.cpp" "${planted[i + 1]}"
  if output="$("$tree/scripts/check_layers" 2>&1)"; then
    echo "not caught in $folder: ${planted[i + 1]}"
    failures=$((failures + 1))
  elif ! grep -q "^$folder/Planted.cpp:3: " <<<"$output"; then
    echo "not named as $folder/Planted.cpp:3: ${planted[i + 1]} -> $output"
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] && echo "check_layers: every planted write caught, the clean tree passes"
exit "$failures"
