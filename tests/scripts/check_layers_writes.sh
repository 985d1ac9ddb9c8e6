#!/usr/bin/env bash
# scripts/check_layers against small trees, one case a tree: every open or
# change of a file planted outside platform/, every call the program queues
# through Qt alone, and every paint handler of the program that does not
# begin by refusing waits, fails it, named by file and line, whatever its
# spelling; ordinary code that opens no file and queues no call passes.
set -euo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A tree of its own with the check and the given files ("path" "code"
# pairs); each file's code starts on its third line.
make_tree() {
  local tree
  tree="$(mktemp -d "$work/tree.XXXXXX")"
  mkdir -p "$tree/scripts"
  cp "$check" "$tree/scripts/check_layers"
  git -C "$tree" init -q
  while [ $# -gt 0 ]; do
    mkdir -p "$tree/$(dirname "$1")"
    printf '#include <cstdio>\n\n%s\n' "$2" >"$tree/$1"
    shift 2
  done
  echo "$tree"
}

# Counts a failure unless the check fails on `tree` naming `file` at `line`
# and at no other line.
expect_named_alone() {
  local output
  output="$("$1/scripts/check_layers" 2>&1)" || true
  if [ "$(grep -c "^$2:" <<<"$output")" != 1 ] || ! grep -q "^$2:$3: " <<<"$output"; then
    echo "$4 is not named alone at $2:$3: $output"
    failures=$((failures + 1))
  fi
}

# Each planted case: file, code, the line the check must name. A case's code
# may hold several lines.
planted=(
  # Member calls of a QFile or a QDir; QFile's static members.
  storage/Planted.cpp 'void drop(QFile& file) { file.remove(); }' 3
  app/Planted.cpp 'bool move(QFile* file, const QString& to) { return file->rename(to); }' 3
  report/Planted.cpp 'const bool copied = QFile(from).copy(to);' 3
  storage/Planted.cpp 'QFile(from).link(to);' 3
  app/Planted.cpp 'QFile(path).resize(0);' 3
  report/Planted.cpp 'void open(QIODevice* file) { file->setPermissions(ReadOwner); }' 3
  storage/Planted.cpp $'QDir folder(path);\nfolder.remove(name);' 4
  app/Planted.cpp 'QDir(path).rename(from, to);' 3
  report/Planted.cpp 'QFile::moveToTrash(path);' 3
  storage/Planted.cpp 'QFile::copy(from, to);' 3
  # An open for writing, however spelled or held.
  app/Planted.cpp 'device->open(QIODeviceBase::WriteOnly);' 3
  report/Planted.cpp $'const auto mode = QIODevice::ReadWrite;\ndevice->open(mode);' 3
  storage/Planted.cpp 'device.open(QIODevice::Append | QIODevice::Truncate);' 3
  app/Planted.cpp $'using enum QIODeviceBase::OpenModeFlag;\nvoid f(QIODevice& d) { d.open(WriteOnly); }' 4
  # Qt's other writers.
  report/Planted.cpp 'QTemporaryFile scratch;' 3
  storage/Planted.cpp 'QImageWriter writer(path);' 3
  app/Planted.cpp $'const QImage shot = widget->grab().toImage();\nshot.save(path);' 4
  report/Planted.cpp $'void keep(const QPixmap* picture) {\n    picture->save(path);\n}' 4
  storage/Planted.cpp $'QImage image(8, 8, QImage::Format_RGB32);\nimage.save(path);' 4
  app/Planted.cpp 'shown->grab().save(folder + "/shot.png");' 3
  report/Planted.cpp 'QTextDocumentWriter(path).write(document);' 3
  storage/Planted.cpp 'printer.setOutputFileName(path);' 3
  app/Planted.cpp 'QSettings settings(path, QSettings::IniFormat);' 3
  report/Planted.cpp 'QLockFile lock(path);' 3
  storage/Planted.cpp 'QSaveFile file(path);' 3
  app/Planted.cpp 'QDir().mkpath(folder);' 3
  report/Planted.cpp 'QDir(folder).mkdir(name);' 3
  storage/Planted.cpp 'QDir(folder).rmpath(name);' 3
  app/Planted.cpp 'QDir(folder).removeRecursively();' 3
  report/Planted.cpp 'QPdfWriter pdf(path);' 3
  storage/Planted.cpp 'auto pdf = std::make_unique<QPdfWriter>(path);' 3
  app/Planted.cpp 'QImageReader reader(path);' 3
  report/Planted.cpp 'void f(QImageReader& reader) { reader.setFileName(path); }' 3
  app/Planted.cpp 'QFileDevice* device = nullptr;' 3
  # Another program started.
  report/Planted.cpp 'QProcess::startDetached("xdg-email", arguments);' 3
  app/Planted.cpp 'QDesktopServices::openUrl(QUrl::fromLocalFile(path));' 3
  # The C library and the system.
  report/Planted.cpp 'remove(path.c_str());' 3
  storage/Planted.cpp $'FILE* out = fdopen(fd, "w");\nfwrite(data, 1, size, out);' 3
  app/Planted.cpp 'posix_fallocate(fd, 0, size);' 3
  report/Planted.cpp 'copy_file_range(in, nullptr, out, nullptr, size, 0);' 3
  storage/Planted.cpp 'sendfile(out, in, nullptr, size);' 3
  app/Planted.cpp 'void* map = mmap(nullptr, size, PROT_WRITE, MAP_SHARED, fd, 0);' 3
  report/Planted.cpp 'utimensat(AT_FDCWD, path, times, 0);' 3
  storage/Planted.cpp 'chmod(path, 0600);' 3
  app/Planted.cpp 'chown(path, 0, 0);' 3
  report/Planted.cpp 'setxattr(path, "user.x", value, size, 0);' 3
  storage/Planted.cpp 'std::system("rm -f file");' 3
  app/Planted.cpp 'FILE* pipe = popen("ls", "r");' 3
  report/Planted.cpp 'FILE* file = std::fopen(path, "rb");' 3
  storage/Planted.cpp 'freopen(path, "w", stdout);' 3
  app/Planted.cpp 'std::rename(from, to);' 3
  report/Planted.cpp 'const bool gone = unlink(path.c_str()) == 0;' 3
  storage/Planted.cpp 'rmdir(path);' 3
  app/Planted.cpp 'mkdir(path, 0755);' 3
  report/Planted.cpp 'const int fd = open(path, O_WRONLY | O_CREAT, 0644);' 3
  storage/Planted.cpp 'const int fd = ::open(path, O_RDONLY);' 3
  app/Planted.cpp 'openat(folder, name, O_CREAT, 0644);' 3
  report/Planted.cpp 'creat(path, 0644);' 3
  storage/Planted.cpp 'if (::write(fd, data, size) < 0) return;' 3
  app/Planted.cpp 'pwrite(fd, data, size, 0);' 3
  report/Planted.cpp 'ftruncate(fd, length);' 3
  storage/Planted.cpp 'truncate(path, 0);' 3
  app/Planted.cpp 'link(from, to);' 3
  report/Planted.cpp 'symlink(from, to);' 3
  storage/Planted.cpp 'execvp(argv[0], argv);' 3
  # C++ streams.
  app/Planted.cpp 'std::ofstream out(path, std::ios::binary);' 3
  report/Planted.cpp 'std::ifstream in(path);' 3
  storage/Planted.cpp 'std::fstream both(path);' 3
  app/Planted.cpp $'using namespace std;\nofstream out(path);' 4
  # libzip on a path, to write or to read.
  report/Planted.cpp 'zip_t* archive = zip_open(path, ZIP_CREATE | ZIP_TRUNCATE, &error);' 3
  storage/Planted.cpp 'zip_t* archive = zip_open(path, ZIP_RDONLY, &error);' 3
  app/Planted.cpp 'zip_t* archive = zip_fdopen(fd, ZIP_RDONLY, &error);' 3
  storage/TZipFile.cpp 'zip_source_t* added = zip_source_file(archive, path, 0, -1);' 3
  # std::filesystem's writers, however reached.
  app/Planted.cpp $'using std::filesystem::remove_all;\nvoid clear() { remove_all(folder); }' 4
  report/Planted.cpp 'std::filesystem::create_directory(folder);' 3
  storage/Planted.cpp 'fs::create_directories(folder);' 3
  app/Planted.cpp 'std::filesystem::remove(path);' 3
  report/Planted.cpp 'std::filesystem::rename(from, to);' 3
  storage/Planted.cpp 'std::filesystem::copy(from, to);' 3
  app/Planted.cpp 'fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);' 3
  report/Planted.cpp 'fs::permissions(path, fs::perms::owner_all);' 3
  storage/Planted.cpp 'std::filesystem::resize_file(path, 0);' 3
  app/Planted.cpp 'fs::last_write_time(path, fs::file_time_type::clock::now());' 3
  report/Planted.cpp 'namespace stdfs = std::filesystem; void f() { stdfs::remove_all(folder); }' 3
  storage/Planted.cpp $'namespace fs = std::filesystem;\nvoid f(const fs::path& p) { create_directories(p); }' 4
  app/Planted.cpp $'using namespace std::filesystem;\nvoid f(const path& p) { remove(p); }' 4
  report/Planted.cpp 'fs::create_symlink(from, to);' 3
  # Through an alias of a type.
  storage/Planted.cpp $'using Out = std::ofstream;\nvoid f() { Out out(path); }' 4
  app/Planted.cpp $'typedef QFile File;\nvoid f() { File file(path); }' 4
  # Where a check line by line does not look.
  report/Planted.cpp $'std::filesystem::\n    remove(\n        path);' 4
  storage/Planted.cpp $'const bool gone =\n    ::unlink(path.c_str()) == 0;' 4
  report/Planted.cpp 'int drop(const char* p) { return ::unlink(p); }' 3
  app/Planted.cpp '#define DROP(path) ::unlink(path)' 3
  report/Planted.cpp $'#define WRITER \\\n    QSaveFile' 4
  storage/Planted.hpp 'inline void drop(const char* p) { ::unlink(p); }' 3
  app/Planted.hh 'inline void drop(const char* p) { ::unlink(p); }' 3
  report/Planted.inl 'inline void drop(const char* p) { ::unlink(p); }' 3
  storage/Planted.ipp 'inline void drop(const char* p) { ::unlink(p); }' 3
  app/Planted.cc 'void drop(const char* p) { ::unlink(p); }' 3
  report/Planted.cxx 'void drop(const char* p) { ::unlink(p); }' 3
  storage/Planted.inc 'inline void drop(const char* p) { ::unlink(p); }' 3
  app/Planted.cppm 'export void drop(const char* p) { ::unlink(p); }' 3
  report/Planted.c++ 'void drop(const char* p) { ::unlink(p); }' 3
  storage/Planted.cpp $'const char* mask = "/*";\n::rmdir(path);' 4
  app/Planted.cpp $'const char* text = R"x(a "quote" /* )" )x";\n::rmdir(path);' 4
  report/Planted.cpp $'const char c = \'"\';\n::rmdir(path);' 4
  # An exception lets one name only.
  devices/TMemoryCardHolterDevice.cpp 'std::ifstream file(path);' 3
  # A call the program queues through Qt alone, which would run inside a
  # wait of the window's thread, wherever the program makes it but in
  # platform/qt/, the one guard.
  app/dialogs/Planted.cpp 'connect(worker, &Worker::done, this, &Form::end, Qt::QueuedConnection);' 3
  components/Planted.cpp 'connect(w, &W::block, this, &F::take, Qt::BlockingQueuedConnection);' 3
  views/Planted.cpp 'QMetaObject::invokeMethod(this, [this] { update(); });' 3
  platform/qtcore/Planted.cpp 'QMetaObject::invokeMethod(owner, "next");' 3
  app/shell/Planted.cpp 'QTimer::singleShot(0, this, [] {});' 3
  report/Planted.cpp 'QTimer::singleShot(0ms, this, &Report::next);' 3
  app/Planted.cpp 'QTimer::singleShot(std::chrono::milliseconds(0), &window, next);' 3
  app/pages/Planted.cpp 'QTimer::singleShot(std::chrono::milliseconds::zero(), &window, next);' 3
  app/roads/Planted.cpp $'QTimer::singleShot(\n    0, this, [] {});' 3
  app/Planted.cpp $'using enum Qt::ConnectionType;\nvoid f() { connect(a, &A::b, this, &C::d, QueuedConnection); }' 4
  views/Planted.cpp 'void f(QObject* o) { QCoreApplication::postEvent(o, new QEvent(QEvent::User)); }' 3
  # A paint handler of the program that reads may wait on a folder where
  # the wait can be neither told nor given up: it begins by refusing
  # waits (WaitsRefused).
  components/Planted.cpp $'void Picture::paintEvent(QPaintEvent*) {\n    QPainter painter(this);\n}' 3
  views/Planted.cpp 'void paintEvent(QPaintEvent* event) override { QFrame::paintEvent(event); }' 3
  app/Planted.cpp 'QFutureWatcher<int> watcher;' 3
  app/Planted.cpp 'auto done = QtConcurrent::run([] { return 1; });' 3
  app/dialogs/Planted.cpp $'class Reader : public QThread {\n    void run() override { deleteLater(); }\n};' 4
  app/dialogs/Planted.cpp $'class Reader : public QThread {\n    void run() override { emit done(); }\n};' 4
)
for ((i = 0; i < ${#planted[@]}; i += 3)); do
  file="${planted[i]}" code="${planted[i + 1]}" line="${planted[i + 2]}"
  tree="$(make_tree "$file" "$code")"
  if output="$("$tree/scripts/check_layers" 2>&1)"; then
    echo "not caught in $file: $code"
    failures=$((failures + 1))
  elif ! grep -q "^$file:$line: " <<<"$output"; then
    echo "not named as $file:$line: $code -> $output"
    failures=$((failures + 1))
  fi
done

# Ordinary code that opens and changes no file, each line in a tree of its
# own: it passes.
ordinary=(
  app/Ordinary.cpp 'QList<int> list; void f() { list.remove(0); }'
  app/Ordinary.cpp 'void f(QString& text) { text.remove(0, 1); }'
  storage/Ordinary.cpp 'v.erase(std::remove_if(v.begin(), v.end(), odd), v.end());'
  storage/Ordinary.cpp 'v.erase(std::remove(v.begin(), v.end(), 0), v.end());'
  report/Ordinary.cpp 'void f(QPainter& painter) { painter.save(); painter.restore(); }'
  storage/Ordinary.cpp 'const auto file = (folder / "a.ecg").replace_extension(".xml");'
  storage/Ordinary.cpp 'const bool there = std::filesystem::exists(file);'
  storage/Ordinary.cpp 'const auto size = fs::file_size(file, error);'
  storage/Ordinary.cpp 'for (const auto& entry : std::filesystem::directory_iterator(folder)) use(entry);'
  storage/Ordinary.cpp $'std::error_code error;\nconst auto when = std::filesystem::last_write_time(file, error);'
  report/Ordinary.cpp 'std::ostringstream out; void f() { out.write(data, size); }'
  app/Ordinary.cpp 'const char* hint = "::unlink(path); std::ofstream out(path); QFile::remove(name);";'
  app/Ordinary.cpp 'const char* hint = R"(fopen("x", "w"); QDir().mkpath(f))";'
  app/Ordinary.cpp $'// ::unlink(path) is what the door does\n/* std::ofstream out(path); */'
  report/Ordinary.cpp 'std::string f() { return RtfWriter::write(out) + write(groups); }'
  app/Ordinary.cpp 'void f() { driver->write(bytes, written); history.save(historyPath()); }'
  app/Ordinary.cpp 'void f() { platform::writeAt(fd, path, 0, data, n); platform::renameFile(from, to); }'
  app/Ordinary.cpp 'void f(QImage& screen) { QBuffer buffer; buffer.open(QBuffer::WriteOnly); screen.save(&buffer, "PNG"); }'
  report/Ordinary.cpp 'void f(QImage& shot) { QBuffer buffer(&bytes); buffer.open(QIODevice::WriteOnly); shot.save(&buffer); }'
  app/Ordinary.cpp 'void f(QBuffer* buffer) { buffer->open(QIODeviceBase::ReadWrite | QIODeviceBase::Truncate); }'
  report/Ordinary.cpp 'QByteArray f() { QByteArray bytes; QDataStream out(&bytes, QIODevice::WriteOnly); out << 1; return bytes; }'
  storage/Ordinary.cpp 'std::string f(const std::filesystem::path& p) { return platform::readFile(p / "a.xml"); }'
  report/Ordinary.cpp 'void f(QBuffer& file) { file.open(QIODevice::ReadOnly); QPdfWriter pdf(&file); }'
  app/Ordinary.cpp 'QImage f(QBuffer& buffer) { return QImageReader(&buffer, "png").read(); }'
  storage/Ordinary.cpp 'std::copy(from.begin(), from.end(), out);'
  storage/Ordinary.cpp 'zip_uint8_t system = 0; const bool link = isLink(system, attributes);'
  storage/Ordinary.cpp $'class Table {\npublic:\n    bool remove(int id);\n    bool drop(int id) { return remove(id); }\n};'
  app/Ordinary.cpp $'void Picture::paintEvent(QPaintEvent* event) {\n    const platform::heldCalls::WaitsRefused painting;\n    QFrame::paintEvent(event);\n}'
  app/Ordinary.cpp $'void paintEvent(QPaintEvent* event) override;\nvoid Box::resizeEvent(QResizeEvent* e) { QFrame::paintEvent(nullptr); }'
  platform/qt/Ordinary.cpp 'void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }'
  platform/Ordinary.cpp 'if (::rename(from, to) != 0) return;'
  tests/storage/Ordinary.cpp 'std::ofstream out(path);'
  devices/TMemoryCardHolterDevice.cpp 'return fs::remove(path, error);'
  # A timer with a delay (the wait holds it), a call queued through the
  # guard, platform/qt/ itself, the tests.
  app/Ordinary.cpp 'QTimer::singleShot(500, this, [] {});'
  app/Ordinary.cpp 'QTimer::singleShot(std::chrono::milliseconds(100), this, next);'
  app/Ordinary.cpp 'QTimer::singleShot(delay, this, next);'
  app/Ordinary.cpp 'void f() { connect(button, &QPushButton::clicked, this, &F::go); timer.setSingleShot(true); }'
  app/Ordinary.cpp 'const char* hint = "Qt::QueuedConnection QMetaObject::invokeMethod";'
  app/Ordinary.cpp 'void f() { platform::ServedWait::afterWaits(window, next); }'
  app/Ordinary.cpp 'void f(QObject* tray) { tray->deleteLater(); emit changed(); }'
  platform/qt/Ordinary.cpp 'QMetaObject::invokeMethod(owner, run, Qt::QueuedConnection);'
  tests/app/Ordinary_test.cpp 'QTimer::singleShot(0, [] {});'
)
for ((i = 0; i < ${#ordinary[@]}; i += 2)); do
  tree="$(make_tree "${ordinary[i]}" "${ordinary[i + 1]}")"
  if ! output="$("$tree/scripts/check_layers" 2>&1)"; then
    echo "ordinary code failed: ${ordinary[i + 1]} -> $output"
    failures=$((failures + 1))
  fi
done

# A class's own member called by its bare name passes in the class's code,
# and the C library's function of that name is caught outside it.
table=$'class Table {\npublic:\n    bool remove(int id);\n    bool drop(int id);\n};'
tree="$(make_tree storage/Table.h "$table" storage/Table.cpp \
  $'bool Table::drop(int id) { return remove(id); }\nTable::~Table() { remove(0); }')"
if ! output="$("$tree/scripts/check_layers" 2>&1)"; then
  echo "a class's own member failed: $output"
  failures=$((failures + 1))
fi
tree="$(make_tree storage/Table.h "$table" storage/Table.cpp \
  $'bool Table::drop(int id) { return remove(id); }\nvoid tidy(const char* p) { remove(p); }')"
expect_named_alone "$tree" storage/Table.cpp 4 "the C library's remove beside a member of that name"

# Ordinary lines beside a planted one in the same file: only the planted
# line is named.
tree="$(make_tree storage/Mixed.cpp $'painter.save();\n::unlink(path);\nlist.remove(0);')"
expect_named_alone "$tree" storage/Mixed.cpp 4 "the planted line among ordinary ones"

# The layering of includes: from a layer above, Qt below the display
# components, across the role folders of app/; a crossing listed passes.
layered=(
  storage/Up.cpp '#include "app/shell/TMainForm.h"' 'storage/Up.cpp:3: includes "app/shell/TMainForm.h" from app/shell'
  model/Qt.h '#include <QString>' 'model/Qt.h:3: includes Qt below the display components'
  app/pages/Side.cpp '#include "app/dialogs/TFormImport.h"' 'app/pages/Side.cpp:3: includes "app/dialogs/TFormImport.h" from app/dialogs'
)
for ((i = 0; i < ${#layered[@]}; i += 3)); do
  tree="$(make_tree "${layered[i]}" "${layered[i + 1]}")"
  output="$("$tree/scripts/check_layers" 2>&1)" || true
  if ! grep -qF "${layered[i + 2]}" <<<"$output"; then
    echo "not told: ${layered[i + 2]} -> $output"
    failures=$((failures + 1))
  fi
done
# The platform layer's folders keep one order, lowest first: an include from
# a folder into one after it (against the order, closing a cycle with the
# includes the other way) is named, one into a folder before it passes. One
# tree holds a file of each pair, named after the folder it includes from.
platform_order=(platform platform/text platform/numbers platform/refusals platform/door
  platform/files platform/failures platform/sharing platform/end platform/hold platform/qtcore
  platform/qt/wait platform/qt/windows platform/qt/loss platform/qt/guard)
against=()
along=()
for ((low = 0; low < ${#platform_order[@]}; low++)); do
  for ((high = low + 1; high < ${#platform_order[@]}; high++)); do
    from="${platform_order[low]}" into="${platform_order[high]}"
    against+=("$from/Into${into//\//_}.cpp" "#include \"$into/Planted.h\"")
    along+=("$into/From${from//\//_}.cpp" "#include \"$from/Planted.h\"")
  done
done
tree="$(make_tree "${against[@]}")"
output="$("$tree/scripts/check_layers" 2>&1)" || true
for ((i = 0; i < ${#against[@]}; i += 2)); do
  into="${against[i + 1]#*\"}" from="${against[i]%/*}"
  if ! grep -qF "${against[i]}:3: includes \"$into from ${into%/*}, above or beside $from" <<<"$output"; then
    echo "an include against the platform's order is not told: ${against[i]} -> $output"
    failures=$((failures + 1))
  fi
done
if [ "$(grep -c 'above or beside' <<<"$output")" != $((${#against[@]} / 2)) ]; then
  echo "includes against the platform's order told other than once each: $output"
  failures=$((failures + 1))
fi
tree="$(make_tree "${along[@]}")"
if ! output="$("$tree/scripts/check_layers" 2>&1)"; then
  echo "an include along the platform's order failed: $output"
  failures=$((failures + 1))
fi
# An include that closes a cycle between the platform's folders, however
# many folders the cycle passes, is named, and the includes along the order
# that it closes are not: the door's header that a file's header includes
# (the door knowing of files), a cycle through three folders, one between
# two of qt's own folders.
cycles=(
  'platform/files/Reads.h #include "platform/door/Calls.h"
   platform/door/Calls.h #include "platform/files/Reads.h"'
  'platform/door/Calls.h #include "platform/refusals/Refusals.h"
   platform/refusals/Refusals.h #include "platform/text/Words.h"
   platform/text/Words.h #include "platform/door/Calls.h"'
  'platform/qt/guard/Guard.h #include "platform/qt/loss/Teller.h"
   platform/qt/loss/Teller.h #include "platform/qt/windows/Prompt.h"
   platform/qt/windows/Prompt.h #include "platform/qt/guard/Guard.h"'
)
for cycle in "${cycles[@]}"; do
  pairs=()
  while read -r file include; do pairs+=("$file" "$include"); done <<<"$cycle"
  tree="$(make_tree "${pairs[@]}")"
  closing="${pairs[${#pairs[@]} - 2]}"
  expect_named_alone "$tree" "$closing" 3 "the include closing the cycle ${pairs[*]}"
  output="$("$tree/scripts/check_layers" 2>&1)" || true
  if [ "$(grep -c 'above or beside' <<<"$output")" != 1 ]; then
    echo "an include along the order of the cycle ${pairs[*]} is told: $output"
    failures=$((failures + 1))
  fi
done
# Two files of one platform folder that include each other (a header and
# its source counted as one file) are named once, at the first include,
# whatever the folder (the door's too: none is let through); an include one
# way passes.
tree="$(make_tree platform/files/Top.h '' platform/files/Top.cpp '#include "platform/files/Low.h"' \
  platform/files/Low.h '' platform/files/Low.cpp '#include "platform/files/Top.h"' \
  platform/files/Under.h '#include "platform/files/Low.h"' \
  platform/door/HeldCalls.h '' platform/door/HeldCalls.cpp '#include "platform/door/HeldFolders.h"' \
  platform/door/HeldFolders.h '' platform/door/HeldFolders.cpp '#include "platform/door/HeldCalls.h"')"
expect_named_alone "$tree" platform/files/Low.cpp 3 "two files of one folder that include each other"
expect_named_alone "$tree" platform/door/HeldCalls.cpp 3 "two files of the door that include each other"
output="$("$tree/scripts/check_layers" 2>&1)" || true
if [ "$(grep -c 'check_layers: 2 include(s) break' <<<"$output")" != 1 ] || grep -q 'Under' <<<"$output"; then
  echo "an include one way is told, or a pair is told other than once: $output"
  failures=$((failures + 1))
fi
# No file of the program includes from the tests, benchmarks or fuzz
# targets (exempt, they may write as they like); they include one another.
for kind in tests/support bench fuzz/support; do
  tree="$(make_tree storage/Up.cpp "#include \"$kind/Fixture.h\"" "$kind/Fixture.h" '')"
  output="$("$tree/scripts/check_layers" 2>&1)" || true
  if ! grep -qF "storage/Up.cpp:3: includes \"$kind/Fixture.h\" from ${kind%%/*}/" <<<"$output"; then
    echo "the program's include from $kind is not told: $output"
    failures=$((failures + 1))
  fi
done
tree="$(make_tree storage/Inside.cpp '#include "Piece.tbl"' storage/Piece.tbl $'void drop(const char* p) {\n    ::unlink(p);\n}')"
expect_named_alone "$tree" storage/Piece.tbl 4 "a piece of another name included beside its file"
tree="$(make_tree tests/storage/Uses.cpp '#include "tests/support/Fixture.h"' tests/support/Fixture.h '')"
if ! output="$("$tree/scripts/check_layers" 2>&1)"; then
  echo "a test's include of its support failed: $output"
  failures=$((failures + 1))
fi
tree="$(make_tree app/dialogs/TFormImport.cpp '#include "app/roads/TImportRoad.h"')"
if ! output="$("$tree/scripts/check_layers" 2>&1)"; then
  echo "the listed crossing failed: $output"
  failures=$((failures + 1))
fi

# A QTRY_ wait in a GoogleTest test returns from it without failing it when
# its time is up: named in a file that includes GoogleTest, itself or through
# a header of the tests' support; a QtTest test of its own may use it.
tree="$(make_tree tests/app/Waits_test.cpp $'#include <gtest/gtest.h>\nTEST(Waits, Shown) {\n    QTRY_VERIFY(shown());\n}')"
expect_named_alone "$tree" tests/app/Waits_test.cpp 5 "a QTRY_ wait in a GoogleTest test"
tree="$(make_tree tests/support/Suite.h '#include <gmock/gmock.h>' tests/views/Waits_test.cpp \
  $'#include "tests/support/Suite.h"\nTEST(Waits, Shown) { QTRY_COMPARE_WITH_TIMEOUT(shown(), 1, 60000); }')"
expect_named_alone "$tree" tests/views/Waits_test.cpp 4 "a QTRY_ wait in a GoogleTest test through a support header"
tree="$(make_tree tools/qtest/Waits.cpp $'#include <QTest>\nvoid Waits::shown() { QTRY_VERIFY(shown()); }')"
if ! output="$("$tree/scripts/check_layers" 2>&1)"; then
  echo "a QTRY_ wait outside GoogleTest failed: $output"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "check_layers: all $((${#planted[@]} / 3)) planted kinds caught," \
  "all $((${#ordinary[@]} / 2)) ordinary lines pass"
exit "$failures"
