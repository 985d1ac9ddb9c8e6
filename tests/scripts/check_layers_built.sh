#!/usr/bin/env bash
# scripts/check_layers --built against a small tree built here with the
# project's compiler and line tables, as the build batches it (several
# sources in one object): every reference to a writer planted outside
# platform/ fails it, each named at its file and line in one run, whatever
# the source spells (a function pointer, a template, a pasted name, a number
# for a mode, code inlined from elsewhere); the door's own code, the
# exceptions and ordinary code pass.
# Usage: check_layers_built.sh CHECK COMPILER DEBUG_OPTION
set -euo pipefail
check="$1" compiler="$2" line_tables="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree" build="$work/tree/build-check"
mkdir -p "$tree/scripts" "$build"
cp "$check" "$tree/scripts/check_layers"
git -C "$tree" init -q
failures=0

# Every case includes the headers of the writers of its kind of folder (Qt
# only where the program has it); its code starts on its third line, a
# source's in a namespace of its own (the batches share their names).
mkdir -p "$tree/prelude"
cat >"$tree/prelude/Writers.h" <<'HEADERS'
#pragma once
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>
HEADERS
cat >"$tree/prelude/QtWriters.h" <<'HEADERS'
#pragma once
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>

#include "prelude/Writers.h"
HEADERS
case_number=0
plant() {
  local prelude=Writers.h
  [[ "$1" == app/* || "$1" == report/* ]] && prelude=QtWriters.h
  mkdir -p "$tree/$(dirname "$1")"
  case_number=$((case_number + 1))
  if [[ "$1" == *.h ]]; then
    printf '#pragma once\n#include "prelude/%s"\n%s\n' "$prelude" "$2" >"$tree/$1"
  else
    printf '#include "prelude/%s"\nnamespace case_%s {\n%s\n}\n' "$prelude" "$case_number" "$2" \
      >"$tree/$1"
  fi
}

# file, code, the line the check must name
planted=(
  storage/FunctionPointer.cpp 'int f(const char* p) { auto drop = &::unlink; return drop(p); }' 3
  app/DecltypeRename.cpp 'int f(const char* a, const char* b) { decltype(&::rename) move = ::rename; return move(a, b); }' 3
  report/Invoke.cpp 'int f(const char* a, const char* b) { return std::invoke(::link, a, b); }' 3
  app/Template.cpp $'template <class T> bool drop(T& file) { return file.remove(); }\nbool f(QFile& file) { return drop(file); }' 3
  app/GenericLambda.cpp $'bool f(QFile& file) {\n    auto drop = [](auto& device) { return device.remove(); };\n    return drop(file);\n}' 4
  report/Pasted.cpp $'#define PASTE(a, b) a##b\nint f(const char* p) { return ::PASTE(op, en)(p, 0); }' 4
  report/NumericMode.cpp 'bool f(const QString& p) { QFile file(p); return file.open(QIODevice::OpenMode(0x0002)); }' 3
  app/Syscall.cpp 'long f(const char* p) { return syscall(SYS_unlink, p); }' 3
  report/Dlsym.cpp 'void* f() { return dlsym(RTLD_DEFAULT, "unlink"); }' 3
  storage/Ioctl.cpp 'int f(int fd) { return ioctl(fd, 0); }' 3
  app/Process.cpp 'bool f() { return QProcess::startDetached("true", {}); }' 3
  report/OpenUrl.cpp 'bool f(const QUrl& url) { return QDesktopServices::openUrl(url); }' 3
  report/ImageAuto.cpp $'bool f(const QImage& image, const QString& p) {\n    auto small = image.scaled(2, 2);\n    return small.save(p);\n}' 5
  storage/Stream.cpp 'void f(const char* p) { std::ofstream out(p); }' 3
  app/Filesystem.cpp 'void f(const std::filesystem::path& p) { std::filesystem::remove_all(p); }' 3
  report/MakeUnique.cpp 'auto f(const QString& p) { return std::make_unique<QSaveFile>(p); }' 3
  app/Settings.cpp 'int f() { return QSettings("a.ini", QSettings::IniFormat).value("x").toInt(); }' 3
  app/Pdf.cpp 'void f(const QString& p) { QPdfWriter pdf(p); }' 3
  report/Dir.cpp 'bool f(const QString& p) { return QDir(p).mkpath("x"); }' 3
  storage/Zip.cpp 'zip_t* f(const char* p) { int error = 0; return zip_open(p, ZIP_CREATE, &error); }' 3
  storage/ZipDescriptor.cpp 'zip_t* f(int fd) { int error = 0; return zip_fdopen(fd, ZIP_RDONLY, &error); }' 3
  storage/TZipFile.cpp 'zip_source_t* f(zip_t* zip, const char* p) { return zip_source_file(zip, p, 0, -1); }' 3
  app/Spawn.cpp 'int f(char** argv) { pid_t pid; return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, nullptr); }' 3
  report/LastWrite.cpp 'void f(const std::filesystem::path& p) { std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now()); }' 3
  storage/Piece.inc $'void dropPiece(const char* p) {\n    ::unlink(p);\n}' 4
  # A header of the tests included by the program: its code is the caller's.
  app/UsesFixture.cpp $'#include "tests/support/Fixture.h"\nvoid f(const char* p) { dropFixture(p); }' 4
  # A header of the program: its own line.
  storage/Writer.h 'inline void dropWriter(const char* p) { ::unlink(p); }' 3
  # An exception lets one name only.
  devices/TMemoryCardHolterDevice.cpp $'bool f(const std::filesystem::path& p) { std::error_code e; return std::filesystem::remove(p, e); }\nvoid g(const char* p) { std::ofstream out(p); }' 4
)
# Ordinary code, the door's own and the exceptions: none of these is named.
ordinary=(
  storage/Includer.cpp '#include "storage/Piece.inc"'
  storage/UsesWriter.cpp $'#include "storage/Writer.h"\nvoid f(const char* p) { dropWriter(p); }'
  tests/support/Fixture.h 'inline void dropFixture(const char* p) { ::unlink(p); }'
  platform/Door.h $'inline std::string readWhole(const char* p) {\n    std::ifstream in(p);\n    return std::string(std::istreambuf_iterator<char>(in), {});\n}\ninline int dropThroughDoor(const char* p) { return ::unlink(p); }'
  platform/Door.cpp 'void drop(const std::filesystem::path& p) { std::filesystem::remove(p); }'
  storage/UsesDoor.cpp $'#include "platform/Door.h"\nint f(const char* p) { return dropThroughDoor(p) + static_cast<int>(readWhole(p).size()); }'
  report/Buffer.cpp $'QByteArray f(const QImage& image) {\n    QByteArray bytes;\n    QBuffer buffer(&bytes);\n    buffer.open(QIODevice::WriteOnly);\n    image.save(&buffer, "PNG");\n    return bytes;\n}'
  storage/PathArithmetic.cpp $'std::filesystem::path f(const std::filesystem::path& p) {\n    std::error_code e;\n    (void)std::filesystem::last_write_time(p, e);\n    return std::filesystem::exists(p) ? (p / "a.ecg").replace_extension(".xml") : p;\n}'
  app/Ordinary.cpp $'void f(QString& s, std::vector<int>& v) {\n    s.remove(0, 1);\n    v.erase(std::remove(v.begin(), v.end(), 0), v.end());\n}'
  tests/storage/Writes_test.cpp 'void f(const char* p) { ::unlink(p); std::ofstream out(p); }'
  tests/storage/Zip_test.cpp 'zip_t* f(const char* p) { int error = 0; return zip_open(p, ZIP_RDONLY, &error); }'
)
for ((i = 0; i < ${#planted[@]}; i += 3)); do plant "${planted[i]}" "${planted[i + 1]}"; done
for ((i = 0; i < ${#ordinary[@]}; i += 2)); do plant "${ordinary[i]}" "${ordinary[i + 1]}"; done

# Each folder's sources compile in one batch, as CMake's unity build does;
# storage/FunctionPointer.cpp alone.
read -r -a qt_flags <<<"$(pkg-config --cflags Qt6Widgets)"
flags=(-std=c++20 -O1 "$line_tables" -fPIC -I"$tree" "${qt_flags[@]}")
entries=() compiles=()
compile() { # source object
  entries+=("{\"directory\": \"$build\", \"command\": \"$compiler ${flags[*]} -o $2 -c $1\", \"file\": \"$1\"}")
  "$compiler" "${flags[@]}" -o "$2" -c "$1" &
  compiles+=($!)
}
for folder in storage app report devices platform tests/storage; do
  batch="$build/$folder/CMakeFiles/${folder//\//_}.dir/Unity/unity_0_cxx.cxx"
  mkdir -p "$(dirname "$batch")"
  for source in "$tree/$folder"/*.cpp; do
    [ "$source" = "$tree/storage/FunctionPointer.cpp" ] || printf '#include "%s"\n\n' "$source"
  done >"$batch"
  compile "$batch" "$batch.o"
done
mkdir -p "$build/storage/CMakeFiles/storage.dir"
compile "$tree/storage/FunctionPointer.cpp" "$build/storage/CMakeFiles/storage.dir/FunctionPointer.cpp.o"
for compiled in "${compiles[@]}"; do wait "$compiled"; done
(IFS=,; echo "[${entries[*]}]") >"$build/compile_commands.json"

output="$("$tree/scripts/check_layers" --built "$build" 2>&1)" && {
  echo "the built check passed a tree with planted writers: $output"
  exit 1
}
for ((i = 0; i < ${#planted[@]}; i += 3)); do
  file="${planted[i]}" line="${planted[i + 2]}"
  if ! grep -q "^$file:$line: " <<<"$output"; then
    echo "not named as $file:$line: ${planted[i + 1]}"
    failures=$((failures + 1))
  elif [ "$(grep -c "^$file:" <<<"$output")" != 1 ]; then
    echo "named at other lines too: $(grep "^$file:" <<<"$output")"
    failures=$((failures + 1))
  fi
done
for ((i = 0; i < ${#ordinary[@]}; i += 2)); do
  if grep -q "^${ordinary[i]}:" <<<"$output"; then
    echo "ordinary code named: $(grep "^${ordinary[i]}:" <<<"$output")"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "check_layers --built: all $((${#planted[@]} / 3)) planted kinds named," \
  "all $((${#ordinary[@]} / 2)) ordinary files pass"
[ "$failures" -eq 0 ] || echo "$output"
exit "$failures"
