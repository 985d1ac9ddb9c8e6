#include "platform/DatabaseHold.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Formatting.h"
#include "platform/Log.h"
#include "platform/PrintfTemplate.h"
#include "platform/ProcessStamp.h"
#include "platform/Translation.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::string_view kLogModule = "platform";
// Rounds of create, read and take back before the hold is left to whoever
// keeps taking it meanwhile, and the pause while another program removes a
// dead hold: a few seconds in all.
constexpr int kTakeTries = 60;
constexpr auto kBusyPause = std::chrono::milliseconds(50);
// A removal takes milliseconds; one whose mark is older was cut short.
constexpr auto kRemovalAge = std::chrono::seconds(10);

bool readWhole(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    out = content.str();
    return true;
}

std::string hostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string userName() {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return found->pw_name;
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "";
}

// Read once: it does not change while the program runs.
const std::string& thisMachineId() {
    static const std::string id = firstLineOf("/etc/machine-id");
    return id;
}

std::string reasonOf(int error) {
    return error != 0 ? std::strerror(error) : std::string("cannot create a file");
}

// A removal mark left by a program that died while it removed a hold: one
// of this machine whose process has ended, or any that is too old.
bool isAbandonedRemoval(const fs::path& mark) {
    std::string text;
    if (!readWhole(mark, text)) return false;
    const HoldOwner remover = HoldOwner::parse(text);
    if (remover.onThisMachine() && !isRunningProcessStamp(remover.stamp)) return true;
    std::error_code error;
    const auto written = fs::last_write_time(mark, error);
    return !error && fs::file_time_type::clock::now() - written > kRemovalAge;
}

std::string orUnknown(const std::string& text) {
    return text.empty() ? translate("desconocido") : text;
}

}  // namespace

std::string HoldOwner::text() const {
    return "stamp=" + stamp + "\nhost=" + host + "\nmachine=" + machine + "\nuser=" + user +
           "\nsince=" + std::to_string(since) + "\n";
}

HoldOwner HoldOwner::parse(const std::string& text) {
    HoldOwner owner;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "stamp") owner.stamp = value;
        if (key == "host") owner.host = value;
        if (key == "machine") owner.machine = value;
        if (key == "user") owner.user = value;
        if (key == "since") owner.since = std::strtoll(value.c_str(), nullptr, 10);
    }
    return owner;
}

HoldOwner HoldOwner::ofThisProcess() {
    HoldOwner owner;
    owner.stamp = currentProcessStamp();
    owner.host = hostName();
    owner.machine = thisMachineId();
    owner.user = userName();
    owner.since = static_cast<long long>(std::time(nullptr));
    return owner;
}

bool HoldOwner::onThisMachine() const {
    const std::string& thisMachine = thisMachineId();
    if (!machine.empty() && !thisMachine.empty()) return machine == thisMachine;
    return !host.empty() && host == hostName();
}

double HoldOwner::sinceLocal() const { return localDateTime(static_cast<std::time_t>(since)); }

DatabaseHold::DatabaseHold(fs::path folder) : root(std::move(folder)) {
    std::error_code error;
    fs::create_directories(root, error);
    if (error) throw EHolterError(root.string() + ": " + error.message());
    take();
}

DatabaseHold::~DatabaseHold() {
    std::string text;
    if (taken() && readWhole(file(), text) && text == own) ::unlink(file().c_str());
}

// A hold of this machine whose process has ended is taken back; one that
// disappears while it is read is tried again.
void DatabaseHold::take() {
    for (int attempt = 0; attempt < kTakeTries; ++attempt) {
        if (create()) {
            current = State::Taken;
            return;
        }
        std::string text;
        if (!readWhole(file(), text)) continue;
        read = text;
        holder = HoldOwner::parse(text);
        if (!holder.onThisMachine()) {
            current = State::HeldOnAnotherMachine;
            return;
        }
        current = State::HeldByRunningProgram;
        if (isRunningProcessStamp(holder.stamp)) return;
        if (remove(text))
            logWarning(kLogModule, "hold of an ended program taken back: " + file().string());
    }
}

// The link() of the exclusive creation is what some file systems refuse:
// the error's cause is still in errno when the write is given up.
bool DatabaseHold::create() {
    const std::string text = HoldOwner::ofThisProcess().text();
    errno = 0;
    try {
        if (!writeNewFileAtomically(file(), text)) return false;
    } catch (const EHolterError&) {
        throw EHolterError(root.string() + ": " + reasonOf(errno));
    }
    own = text;
    return true;
}

// Removes the hold file only while it still holds `stale`. One program at
// a time removes a hold, under a mark created exclusively beside it; no new
// hold can be created while the old file exists, and nobody else removes a
// dead one, so what is read under the mark is what is removed. False when
// the file holds something else, or another program is removing it (after
// a pause, for the caller to read again).
bool DatabaseHold::remove(const std::string& stale) {
    const fs::path mark = root / kRemovalName;
    if (!writeNewFileAtomically(mark, HoldOwner::ofThisProcess().text())) {
        if (isAbandonedRemoval(mark)) ::unlink(mark.c_str());
        std::this_thread::sleep_for(kBusyPause);
        return false;
    }
    std::string text;
    const bool same = readWhole(file(), text) && text == stale;
    if (same) ::unlink(file().c_str());
    ::unlink(mark.c_str());
    return same;
}

bool DatabaseHold::takeOver() {
    if (current != State::HeldOnAnotherMachine) return false;
    for (int attempt = 0; attempt < kTakeTries && !remove(read); ++attempt) {
        std::string text;
        if (!readWhole(file(), text) || text != read) break;
    }
    take();
    return taken();
}

std::string DatabaseHold::sinceText() const {
    const FormatSettings& settings = formatSettings();
    // The long date: a two-digit year or a day and month in either order
    // would be easy to misread.
    return formatDateTime(settings.longDateFormat + " " + settings.shortTimeFormat,
                          holder.sinceLocal());
}

std::string DatabaseHold::refusalText() const {
    return fillPrintfTemplate(
        translate("Reridavo Zuvoru ya está usando la base de estudios de la carpeta\n%s\nen el "
                  "equipo %s (usuario %s) desde el %s.\n\nUna base de estudios sólo puede "
                  "usarla un programa a la vez. Este programa se cerrará."),
        {root.string(), orUnknown(holder.host), orUnknown(holder.user), sinceText()});
}

std::string DatabaseHold::takeOverQuestion() const {
    const std::string host = orUnknown(holder.host);
    return fillPrintfTemplate(
        translate("La base de estudios de la carpeta\n%s\nestá reservada por Reridavo Zuvoru "
                  "del equipo %s (usuario %s) desde el %s. Desde este equipo no se puede "
                  "comprobar si ese programa sigue abierto.\n\n¿Está seguro de que Reridavo "
                  "Zuvoru está cerrado en el equipo %s? Si sigue abierto y responde Sí, se "
                  "pueden perder estudios."),
        {root.string(), host, orUnknown(holder.user), sinceText(), host});
}

void DatabaseHold::requireTaken() const {
    if (!taken()) throw EHolterError(refusalText());
}

std::string DatabaseHold::failureText(const std::string& reason) {
    return fillPrintfTemplate(
        translate("No se puede reservar la base de estudios para este programa:\n%s\n\nSin "
                  "esa reserva otro programa podría usar la misma base al mismo tiempo. "
                  "Compruebe que la carpeta existe y se puede escribir. Este programa se "
                  "cerrará."),
        {reason});
}

}  // namespace platform
