#!/usr/bin/env bash
# scripts/check_layers --built against a small tree built here with the
# project's compiler and line tables, as the build batches it (several
# sources in one object): every reference to a writer planted outside
# platform/ fails it, each named at its file and line in one run, whatever
# the source spells (a function pointer, a template, a pasted name, a number
# for a mode, code inlined from elsewhere, a variable made by a static
# initialiser among batch mates that make theirs, in code the compiler gives
# no line or loads once for several); the door's own code, the
# exceptions and ordinary code pass.
# A build without line tables is refused in one line, naming no source.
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
#include <aio.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
HEADERS
cat >"$tree/prelude/QtWriters.h" <<'HEADERS'
#pragma once
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QImageWriter>
#include <QMetaProperty>
#include <QPdfWriter>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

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
  storage/TZipFile.cpp $'zip_source_t* f(zip_t* zip, const char* p) { return zip_source_file(zip, p, 0, -1); }\nint g(zip_t* zip) { return zip_close(zip); }' 3
  storage/ZipAdd.cpp 'int f(zip_t* z, const void* d, zip_uint64_t n) { zip_file_add(z, "a", zip_source_buffer(z, d, n, 0), 0); return zip_close(z); }' 3
  storage/ZipDelete.cpp 'int f(zip_t* z) { return zip_delete(z, 0); }' 3
  storage/ZipArchiveComment.cpp 'int f(zip_t* z) { return zip_set_archive_comment(z, "c", 1); }' 3
  storage/ZipEntryComment.cpp 'int f(zip_t* z) { return zip_file_set_comment(z, 0, "c", 1, 0); }' 3
  storage/ZipEntryTime.cpp 'int f(zip_t* z) { return zip_file_set_mtime(z, 0, 0, 0); }' 3
  storage/ZipSourceWrite.cpp 'int f(zip_source_t* s, const void* d, zip_uint64_t n) { return zip_source_begin_write(s) < 0 || zip_source_write(s, d, n) < 0 ? -1 : zip_source_commit_write(s); }' 3
  storage/AioWrite.cpp 'int f(aiocb* request) { return aio_write(request); }' 3
  storage/ListIo.cpp 'int f(aiocb* const* requests, int n) { return lio_listio(LIO_WAIT, requests, n, nullptr); }' 3
  app/FileSystemModel.cpp 'bool f(QFileSystemModel& model, const QModelIndex& at) { return model.remove(at); }' 3
  app/FileSystemModelRename.cpp 'bool f(QFileSystemModel& model, const QModelIndex& at) { return model.QFileSystemModel::setData(at, "b.txt"); }' 3
  app/FileSystemModelDrop.cpp 'bool f(QFileSystemModel& model, const QMimeData* dropped, const QModelIndex& at) { return model.QFileSystemModel::dropMimeData(dropped, Qt::MoveAction, 0, 0, at); }' 3
  # The ordinary calls go through the model's virtual table (or a view's
  # inside Qt): the model made writable is named.
  app/FileSystemModelWritable.cpp $'bool f(QFileSystemModel& model, const QModelIndex& at, const QMimeData* dropped) {\n    model.setReadOnly(false);\n    return model.setData(at, "b.txt") && model.dropMimeData(dropped, Qt::MoveAction, 0, 0, at);\n}' 4
  # A model renames its files only once made writable: an edit's rename,
  # however spelled, is named where the model is made writable by anything
  # but a constant true.
  app/FileSystemModelEdit.cpp $'bool f(QFileSystemModel& m, const QModelIndex& i, bool editable) {\n    m.setReadOnly(!editable);\n    return m.setData(i, "b.txt");\n}' 4
  # Its property "readOnly" set by its name makes it writable all the same.
  app/FileSystemModelProperty.cpp $'bool f(QFileSystemModel& m, const QModelIndex& i) {\n    m.setProperty("readOnly", false);\n    return m.setData(i, "b.txt");\n}' 4
  report/PropertyIndex.cpp 'bool f(QObject& o) { const QMetaObject* meta = o.metaObject(); return meta->property(meta->indexOfProperty("readOnly")).write(&o, false); }' 3
  app/FileSystemModelMkdir.cpp 'QModelIndex f(QFileSystemModel& model, const QModelIndex& parent) { return model.mkdir(parent, "x"); }' 3
  # Libraries whose headers need not be installed, by their symbols: SQLite,
  # libc++'s file system and file streams.
  storage/Sqlite.cpp $'extern "C" int sqlite3_open(const char*, struct sqlite3**);\nint f(const char* p, sqlite3** db) { return sqlite3_open(p, db); }' 4
  storage/SqliteExec.cpp $'extern "C" int sqlite3_exec(struct sqlite3*, const char*, void*, void*, char**);\nint f(sqlite3* db) { return sqlite3_exec(db, "DELETE FROM t", nullptr, nullptr, nullptr); }' 4
  storage/SqliteStep.cpp $'extern "C" int sqlite3_step(struct sqlite3_stmt*);\nint f(sqlite3_stmt* statement) { return sqlite3_step(statement); }' 4
  # SQLite's operating system layer opens and deletes files through its
  # members (xOpen, xDelete), which no symbol names.
  storage/SqliteVfs.cpp $'struct Vfs { int iVersion, szOsFile, mxPathname; Vfs* pNext; const char* zName; void* pAppData;\n    int (*xOpen)(Vfs*, const char*, void*, int, int*); int (*xDelete)(Vfs*, const char*, int); };\nextern "C" Vfs* sqlite3_vfs_find(const char*);\nint f(const char* p) { Vfs* vfs = sqlite3_vfs_find(nullptr); return vfs->xDelete(vfs, p, 0); }' 6
  # An extension is a library SQLite loads from a file, which may do anything.
  storage/SqliteExtension.cpp $'extern "C" int sqlite3_load_extension(struct sqlite3*, const char*, const char*, char**);\nint f(sqlite3* db, const char* p) { return sqlite3_load_extension(db, p, nullptr, nullptr); }' 4
  storage/SqliteDatabaseFile.cpp $'extern "C" void* sqlite3_database_file_object(const char*);\nvoid* f(const char* p) { return sqlite3_database_file_object(p); }' 4
  storage/LibcxxRemove.cpp $'extern "C" bool _ZNSt3__14__fs10filesystem8__removeERKNS1_4pathEPNS_10error_codeE(const void*, void*);\nbool f(const void* p) { return _ZNSt3__14__fs10filesystem8__removeERKNS1_4pathEPNS_10error_codeE(p, nullptr); }' 4
  storage/LibcxxStream.cpp $'extern "C" void _ZNSt3__114basic_ofstreamIcNS_11char_traitsIcEEEC1EPKcj(void*, const char*, unsigned);\nvoid f(void* out, const char* p) { _ZNSt3__114basic_ofstreamIcNS_11char_traitsIcEEEC1EPKcj(out, p, 16); }' 4
  # Writers referenced from data: told where the code uses the table, among
  # ordinary batch mates.
  storage/WriterTable.cpp $'using Drop = int (*)(const char*);\nstatic const Drop writers[] = {&::unlink, &::rmdir};\nint f(const char* p, int i) { return writers[i](p); }' 5
  app/MemberTable.cpp $'static bool (QFile::*const drops[])() = {&QFile::remove, &QFile::flush};\nbool f(QFile& file, int i) { return (file.*drops[i])(); }' 4
  app/FileSubclass.cpp 'class Mine : public QFile { public: using QFile::QFile; qint64 readData(char*, qint64) override { return 0; } }; QIODevice* f() { return new Mine("x"); }' 3
  app/Spawn.cpp 'int f(char** argv) { pid_t pid; return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, nullptr); }' 3
  # Calls of Qt and of the library among the program's ordinary code, each
  # on a line of its own.
  app/ProcessExecute.cpp 'int f(const QString& program, const QString& argument) { return QProcess::execute(program, {argument}); }' 3
  report/ProcessStart.cpp 'bool f(const QString& program, const QString& argument) { QProcess process; process.start(program, {argument}); return process.waitForFinished(); }' 3
  storage/System.cpp 'int f(const char* command) { return std::system(command); }' 3
  storage/ResizeFile.cpp 'void f(const std::filesystem::path& p) { std::filesystem::resize_file(p, 0); }' 3
  app/LastWriteTime.cpp 'void f(const std::filesystem::path& p, std::filesystem::file_time_type t) { std::filesystem::last_write_time(p, t); }' 3
  app/SetPermissions.cpp 'bool f(const QString& p) { return QFile::setPermissions(p, QFileDevice::ReadOwner); }' 3
  report/TemporaryDir.cpp 'QString f() { QTemporaryDir dir; return dir.path(); }' 3
  app/ImageWriter.cpp 'bool f(const QImage& image, const QString& p) { QImageWriter writer(p); return writer.write(image); }' 3
  report/FileDescriptor.cpp 'bool f(int fd) { QFile file; return file.open(fd, QIODevice::ReadOnly); }' 3
  app/ZipOpen.cpp 'zip_t* f(const QString& p) { int error = 0; return zip_open(p.toLocal8Bit().constData(), ZIP_TRUNCATE, &error); }' 3
  app/Glob.cpp $'QStringList f(const QString& p) {\n    const QStringList found = QDir(p).entryList({"*/*.tmp"});\n    QFile::remove(p + "/x");\n    return found;\n}' 5
  report/MakePath.cpp 'bool f(const QString& p) { return QDir().mkpath(p); }' 3
  report/LastWrite.cpp 'void f(const std::filesystem::path& p) { std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now()); }' 3
  # A map of writers made at static initialisation, between batch mates that
  # make variables of their own there: GCC gives the calls it inlines into
  # the batch's initialiser the batch's last line, a mate's.
  engine/StaticMap.cpp $'static const std::map<std::string, int (*)(const char*)> drops = {{"unlink", &::unlink}};\nint f(const char* p) { return drops.at("unlink")(p); }' 3
  # Trivially destructible ones: no registration of a destructor follows
  # their code, the next code is a batch mate's.
  engine/StaticDropped.cpp $'static const bool dropped = ::unlink("x") == 0;\nbool f() { return dropped; }' 3
  # A value of no destructor followed by an ordinary batch mate's variable
  # (StaticHours).
  engine/StaticGone.cpp $'static const bool slipGone17 = ::unlink(std::getenv("GONE")) == 0;\nbool f() { return slipGone17; }' 3
  engine/StaticPair.cpp $'static const std::pair<const char*, int (*)(const char*)> drop{std::getenv("A"), &::unlink};\nint f(const char* p) { return drop.second(p); }' 3
  # Code the compiler gives no line: one call made of the calls of two
  # lines (put at the initialiser's end when both are unlikely), an address
  # chosen between two. Each is told by its own variable's code, not by the
  # code before it, another variable's.
  engine/StaticMerged.cpp $'static const bool merged = (std::getenv("B") ? ::unlink("a") : ::unlink("b")) == 0;\nbool f() { return merged; }' 3
  engine/StaticUnlikely.cpp $'extern int flagUnlikely;\nstatic const int unlikely = __builtin_expect(flagUnlikely == 1, 0) ? ::mkdir("a", 0) : __builtin_expect(flagUnlikely == 2, 0) ? ::mkdir("b", 0) : 0;\nint f() { return unlikely; }' 4
  engine/StaticSelect.cpp $'extern int flagSelect;\nstatic int (*const selected)(const char*, off_t) = flagSelect ? &::truncate : &::truncate64;\nint f(const char* p) { return selected(p, 0); }' 4
  engine/StaticSelectNull.cpp $'extern int flagNull;\nstatic int (*const maybe)(const char*, const char*) = flagNull > 2 ? &::symlink : nullptr;\nint f(const char* p) { return maybe(p, p); }' 4
  engine/StaticSelectCall.cpp $'extern int flagCall;\nstatic const int made = (flagCall ? &::creat : &::creat64)("x", 0);\nint f() { return made; }' 4
  # GCC puts the load of one of two addresses chosen after the next
  # variable's code (StaticMap's), whose writer is told by the code that
  # runs after it, not by the code after it in the object.
  engine/StaticChoice.cpp $'static int (*const chosen)(const char*) = std::getenv("A") ? &::unlink : &::rmdir;\nint f(const char* p) { return chosen(p); }' 3
  # An address the compiler loads once for two variables, in the first's
  # code (StaticPair's): told at each.
  engine/StaticPick.cpp $'extern int flagPick;\nstatic int (*const picked)(const char*) = flagPick ? &::unlink : nullptr;\nint f(const char* p) { return picked(p); }' 4
  # A batch of its own, laid out as clang lays it out: an address chosen
  # between two is left in an argument register after its store, where the
  # next variable's code calls a constructor. That call is no use of it.
  model/StaticChosen.cpp $'static int (*const chosen)(const char*) = std::getenv("A") ? &::unlink : &::rmdir;\nint f(const char* p) { return chosen(p); }' 3
  model/DropPair.cpp $'static const std::pair<const char*, int (*)(const char*)> drop{std::getenv("A"), &::unlink};\nint f(const char* p) { return drop.second(p); }' 3
  # Another: clang loads the address the map and the pairs take once, into
  # an ordinary batch mate's code (a vector's), with no line of its own. The
  # static's unlink before them is named at its own line, no batch mate.
  engine/detection/StaticGone.cpp $'static const bool gone = !::unlink(std::getenv("A"));\nbool f() { return gone; }' 3
  engine/detection/StaticMapDrops.cpp $'static const std::map<std::string, int (*)(const char*)> drops = {{"unlink", &::unlink}};\nint f(const char* p) { return drops.at("unlink")(p); }' 3
  engine/detection/StaticPairDrop.cpp $'static const std::pair<const char*, int (*)(const char*)> drop{std::getenv("A"), &::unlink};\nint f(const char* p) { return drop.second(p); }' 3
  engine/detection/StaticZoneDrop.cpp $'static const std::pair<const char*, int (*)(const char*)> drop{std::getenv("Z"), &::unlink};\nint f(const char* p) { return drop.second(p); }' 3
  # Batches of two: a static's unlink of a constant name, then a batch
  # mate's vector made at static initialisation (from a call, from a list),
  # under the sanitizers and without: named at its own line, no mate.
  engine/analyses/Gone.cpp $'static const bool gone = ::unlink("gone.tmp") == 0;\nbool f() { return gone; }' 3
  components/Gone.cpp $'static const bool gone = ::unlink("gone.tmp") == 0;\nbool f() { return gone; }' 3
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
  # A question of SQLite's changes nothing.
  storage/SqliteVersion.cpp $'extern "C" const char* sqlite3_libversion(void);\nconst char* f() { return sqlite3_libversion(); }'
  engine/Labels.cpp $'static const std::string label = "N";\nstd::size_t f() { return label.size(); }'
  engine/StaticHours.cpp $'static std::vector<int> hoursOpen{1, 2};\nstd::size_t f() { return hoursOpen.size(); }'
  # A model left read-only renames and moves nothing (the call that makes
  # it so the last of its function too).
  app/FileSystemModelReadOnly.cpp $'bool f(QFileSystemModel& m, const QModelIndex& i, const QMimeData* dropped) {\n    m.setReadOnly(true);\n    return m.setData(i, "b.txt") || m.dropMimeData(dropped, Qt::MoveAction, 0, 0, i);\n}\nvoid g(QFileSystemModel& m) { m.setReadOnly(true); }'
  # Its other properties change no file.
  app/FileSystemModelOption.cpp $'void f(QFileSystemModel& m, bool follow) {\n    m.setProperty("resolveSymlinks", follow);\n}'
  model/HoursEmpty.cpp $'static std::vector<int> hoursEmpty;\nstd::size_t f() { return hoursEmpty.size(); }'
  model/HoursOpen.cpp $'static std::vector<int> hoursOpen{1, 2};\nstd::size_t f() { return hoursOpen.size(); }'
  model/Title.cpp $'static const std::string title = "N";\nstd::size_t f() { return title.size(); }'
  engine/detection/Bands.cpp $'static const std::vector<std::string> bands{"1", "2"};\nstd::size_t f() {\n    return bands.back().size();\n}'
  engine/detection/Enabled.cpp $'static const bool on = std::getenv("ON") != nullptr;\nbool f() { return on; }'
  engine/detection/Label.cpp $'static const std::string label = "N";\nstd::size_t f() { return label.size(); }'
  engine/detection/StaticOpenHours.cpp $'static std::vector<int> hoursOpen{1, 2};\nstd::size_t f() { return hoursOpen.size(); }'
  engine/detection/StaticTrend.cpp $'static const std::vector<std::string> hours{"1", "2"};\nstd::size_t f() {\n    return hours.back().size();\n}'
  engine/Trend.cpp $'static const std::vector<std::string> hours{"1", "2"};\nstd::size_t f() {\n    return hours.back().size();\n}'
  engine/analyses/Taps.cpp $'std::vector<double> mirrored(std::size_t count) {\n    std::vector<double> taps(count);\n    for (std::size_t k = 0; k < count; ++k) taps[k] = static_cast<double>(std::min(k, count - 1 - k));\n    return taps;\n}\nstatic const std::vector<double> taps = mirrored(20);\nstd::size_t f() { return taps.size(); }'
  components/Hours.cpp $'static std::vector<int> hours{1, 2, 3};\nstd::size_t f() { return hours.size(); }'
  tests/storage/Zip_test.cpp 'zip_t* f(const char* p) { int error = 0; return zip_open(p, ZIP_RDONLY, &error); }'
  # A table of writers no code of its object uses: named by its symbol.
  storage/ExportedTable.cpp $'extern int (*const exportedDrops[])(const char*);\nint (*const exportedDrops[])(const char*) = {&::unlink};'
)
for ((i = 0; i < ${#planted[@]}; i += 3)); do plant "${planted[i]}" "${planted[i + 1]}"; done
for ((i = 0; i < ${#ordinary[@]}; i += 2)); do plant "${ordinary[i]}" "${ordinary[i + 1]}"; done

read -r -a qt_flags <<<"$(pkg-config --cflags Qt6Widgets)"
# Under clang the storage and engine batches are built with the sanitizers,
# as the test command's build is: AddressSanitizer's registration of every
# variable is no use of a table, and the code after one of its reports or a
# check of UndefinedBehaviorSanitizer's that stops the program is not the
# variable's that comes next.
sanitized=()
"$compiler" --version | grep -q clang &&
  sanitized=(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
# At most four compiles at a time: the machine is shared.
compile() { # source object option..., into the build_batches under way
  local source="$1" object="$2"
  shift 2
  entries+=("{\"directory\": \"$into\", \"command\": \"$compiler $* -o $object -c $source\", \"file\": \"$source\"}")
  [ "${#compiles[@]}" -lt 4 ] || { wait "${compiles[0]}"; compiles=("${compiles[@]:1}"); }
  "$compiler" "$@" -o "$object" -c "$source" &
  compiles+=($!)
}
# Compiles each folder's sources in one batch, as CMake's unity build does
# (storage/FunctionPointer.cpp alone), into a build folder with its
# compile_commands.json.
build_batches() { # build debug_option folder...
  local into="$1" flags=(-std=c++20 -O1 "$2" -fPIC -I"$tree" "${qt_flags[@]}") entries=() compiles=()
  shift 2
  for folder in "$@"; do
    batch="$into/$folder/CMakeFiles/${folder//\//_}.dir/Unity/unity_0_cxx.cxx"
    mkdir -p "$(dirname "$batch")"
    for source in "$tree/$folder"/*.cpp; do
      [ "$source" = "$tree/storage/FunctionPointer.cpp" ] || printf '#include "%s"\n\n' "$source"
    done >"$batch"
    local extra=()
    [[ "$folder" == storage || "$folder" == engine* || "$folder" == model ]] && extra=("${sanitized[@]}")
    compile "$batch" "$batch.o" "${flags[@]}" "${extra[@]}"
  done
  mkdir -p "$into/storage/CMakeFiles/storage.dir"
  compile "$tree/storage/FunctionPointer.cpp" "$into/storage/CMakeFiles/storage.dir/FunctionPointer.cpp.o" \
    "${flags[@]}"
  for compiled in "${compiles[@]}"; do wait "$compiled"; done
  (IFS=,; echo "[${entries[*]}]") >"$into/compile_commands.json"
}
build_batches "$build" "$line_tables" storage app report devices components engine engine/analyses \
  engine/detection model platform tests/storage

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
if ! grep -q "^build-check/storage/CMakeFiles/storage.dir/Unity/unity_0_cxx.cxx.o: in case_[0-9]*::exportedDrops: " <<<"$output"; then
  echo "a table of writers no code uses is not named by its symbol"
  failures=$((failures + 1))
fi
# Nothing else is named: no batch mate, no code or data the compiler added.
if [ "$(grep -c ": opens or changes a file by itself" <<<"$output")" != $((${#planted[@]} / 3 + 1)) ]; then
  echo "named more than each planted writer and the unused table once"
  failures=$((failures + 1))
fi

# The same sources without line tables: refused in one line, no source named.
build_batches "$tree/build-bare" -g0 storage devices
bare="$("$tree/scripts/check_layers" --built "$tree/build-bare" 2>&1)" && status=0 || status=$?
if [ "$status" != 2 ] || [ "$(wc -l <<<"$bare")" != 1 ] || ! grep -q "has no line tables" <<<"$bare"; then
  echo "a build without line tables is not refused in one line (exit $status): $bare"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "check_layers --built: all $((${#planted[@]} / 3)) planted kinds named," \
  "all $((${#ordinary[@]} / 2)) ordinary files pass"
[ "$failures" -eq 0 ] || echo "$output"
exit "$failures"
