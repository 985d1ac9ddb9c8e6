#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The studies in the middle of a change that touches their files and their
// table records together: creation, archive restore, import, deletion. Each
// is marked by a file "<staging folder>/%08d.pending", claimed before the
// change begins and removed when it is over. Its first line is the stamp of
// the process making the change (platform::ProcessStamp: pid, start time and
// boot), the lines after it what the change is ("stored <bytes>", always the
// second line when there, see noteStored; "claim <nonce>", drawn by the
// claim that wrote the mark, which alone tells it its own; "removal", a
// deletion of a study that no change held, see beginRemoval; "unconfirmed",
// always last, a deletion whose removal of the study's record is not
// confirmed, see confirmRemoval; "host <name>"
// and "machine <id>", its computer, platform::thisComputer). A mark is only
// ever made where none is, so of two programs on one folder only one changes
// a number, and neither writes over nor removes the other's mark; only a
// removal takes over a mark that no running process holds (beginRemoval). A
// process of another computer cannot be looked at from here: its mark is
// held as a running process's would be, never taken over nor taken out, for
// a start on that computer to judge, since that program may still hold the
// folder and write there; a mark that names no computer (an earlier
// version's, or an empty one) is judged by its stamp alone. A
// database opened after that process ended takes every study it finds marked
// so out whole (files, staged files, study and patient records), whatever
// process holds its pid by then, but for one whose mark notes it stored
// (noteStored) and whose files prove it whole (TStoredStudyCheck), one whose
// mark says it was being deleted and that is still listed (the deletion never
// got past the record, which goes first: it was refused, and the study is
// whole), or listed no more while the mark says that removal unconfirmed
// (listed again: its refused rewrite was made late), and one whose mark or
// files cannot be read, which stays marked for
// a later open to judge: a study is either registered with its files, or
// gone, and a doubt deletes nothing: such a study goes only when its user
// deletes it. Marks of earlier versions (a bare stamp, a stamp and its note,
// a bare pid, an empty mark) are read as they always were. UI thread only.
class TPendingStudies {
public:
    TPendingStudies(std::filesystem::path databaseFolder, std::filesystem::path stagingFolder);
    TPendingStudies(const TPendingStudies&) = delete;
    TPendingStudies& operator=(const TPendingStudies&) = delete;

    // Writes the mark of a change of `number` by this object, whole or not
    // at all and only when the number has no mark: false, touching nothing,
    // when it has one (another program's change, or one cut short that the
    // next open takes back), so that two programs never change one number
    // at once. Throws EHolterError("error writing file: <mark>") when the
    // mark cannot be written; the change must then not begin. A failed
    // claim leaves no staging folder of its own behind.
    bool claim(int number);
    // The mark of a removal. One whose study's record goes first says so
    // ("removal"), and that the record's removal is not confirmed
    // ("unconfirmed", see confirmRemoval): a start that finds it with the
    // record still listed keeps the study, since the deletion then removed
    // nothing, and one that finds the record gone finishes the removal
    // once it is confirmed. One whose files go first
    // (`filesFirst`: a drive too full for the table rewrites) says nothing of
    // it and is finished by the next open whatever it finds, and it must go
    // through on a full disk: when the stamp cannot be written the mark is
    // made empty, which needs no data space and names no owner, so that a
    // database opened meanwhile finishes the removal itself. A removal whose
    // record goes first and whose mark cannot be written is refused
    // (nothing then removed): an empty mark would tell the next start to
    // finish it. A number this object holds already (a creation it has not
    // ended) is removed under the mark it has; one whose files go first has
    // its note of a stored study taken off first (a cut, which needs no
    // space either). A mark no running process holds (a change cut short, a
    // study a start kept in doubt) is taken over the same way, with what it
    // says kept, and its record's removal unconfirmed, for a removal whose
    // record goes first: that removal refused, the study is judged as
    // before. Throws EHolterError, translated and
    // naming the study by its number, when a running process holds the
    // number's mark (another program changes the study), a process of
    // another computer does (named by its host), or that mark cannot be
    // read, and ESystemCallError("error writing file: <mark>") when the
    // mark cannot be made (for a removal whose files go first, not even an
    // empty one: a drive too full for the staging folder).
    void beginRemoval(int number, bool filesFirst);
    // Whether the mark of `number` says a removal whose record goes first
    // (beginRemoval); false too when it cannot be read.
    bool marksRemoval(int number) const;
    // The removal whose record goes first has seen its record's rewrite
    // done: its mark no longer says "unconfirmed". Until then a start that
    // finds the record gone lists the study again: its rewrite was refused
    // and made late all the same (a network folder that performs a rename
    // after the program gave it up), or the process died as it was done,
    // and no one was told the study deleted. Written whole before the
    // removal goes on (nothing of the study is removed before the mark says
    // so); does nothing for a mark that does not say it. Throws
    // EHolterError("error writing file: <mark>") with the mark as it was.
    void confirmRemoval(int number);
    // Whether the mark of `number` says its record's removal unconfirmed;
    // false too when it cannot be read.
    bool marksUnconfirmedRemoval(int number) const;
    // Notes in this object's mark of `number` that the study's recording is
    // whole at `recordingBytes` bytes: written before the records that make
    // the study stored, so that a process dying after them leaves a study
    // the next open can tell stored whole (storedNote) and keep.
    // Throws EHolterError("error writing file: <mark>") with the mark as it
    // was; does nothing for a number this object holds no mark of.
    void noteStored(int number, std::uintmax_t recordingBytes);
    // What the mark of `number` notes (noteStored): the recording size, or
    // nullopt for a mark read through without that note. `read` is false
    // when the mark could not be opened or its read failed: nothing is then
    // known of its note.
    struct StoredNote {
        bool read = false;
        std::optional<std::uintmax_t> recordingBytes;
    };
    StoredNote storedNote(int number) const;
    // The mark's file, named in what is logged of it.
    std::filesystem::path markOf(int number) const;
    // Removes the mark (and the staging folder once empty) unless another
    // running process or object holds it. A removal the folder refuses
    // (platform::EFolderRefused: out of reach, or held no more) is thrown and
    // leaves the mark this object's (held), for the next open to take back.
    void end(int number);
    // The numbers whose marks no running process holds, in name order: those
    // of ended processes of this computer, bare pids (written by an earlier
    // version) and empty marks; another computer's are logged and left. A mark removed while the
    // folder is read is a change that ended, not an abandoned one; one that is there but cannot be
    // opened or read names no one that can be told, and is left as it is (logged).
    std::vector<int> abandoned() const;
    // Whether this object holds a mark of `number`, and whether that mark
    // notes a stored study (noteStored).
    bool holds(int number) const { return held.contains(number); }
    bool notesStored(int number) const { return noted.contains(number); }
    // The numbers whose marks this object wrote and has not removed, in
    // order.
    std::vector<int> heldNumbers() const;
    // Whether the process that wrote the mark of that number still runs, or
    // may: one of another computer.
    bool heldByRunningProcess(int number) const;
    // Whether the number has a mark that this object did not write: a
    // change of another program, running or cut short.
    bool markedElsewhere(int number) const;
    // Whether files of that number are on disk ("%08d.<ext>" in the database
    // folder or staged) that no running change holds: a number under a
    // change of a running process belongs to that change.
    bool hasLeftoverFiles(int number) const;
    // Whether files of that number wait in the staging folder: a change
    // that had not yet moved all of them into place.
    bool hasStagedFiles(int number) const;
    // Removes the files a change of that number may have left: "%08d.<ext>"
    // in the database folder (not the dated copies of damaged files) and
    // every staged file of the number. The files it could not remove, by
    // name (none when every one is gone).
    std::vector<std::string> removeFiles(int number) const;

private:
    bool claimMarked(int number, bool removal);
    void hold(int number, const std::string& nonce, bool removal);
    bool claimEmpty(int number);
    void takeOver(int number, bool filesFirst);
    void cutToStamp(int number);
    template <class Write>
    bool writeMark(Write write);
    void makeStaging() const;
    void removeEmptyStaging() const;

    std::filesystem::path folder;
    std::filesystem::path staging;
    std::map<int, std::string> held;  // the marks this object wrote and has not removed, and
                                      // the nonce of the claim of each
    std::set<int> noted;              // held marks that note a stored study
    std::set<int> removals;           // held marks of removals whose record goes first
    // Held marks that say their record's removal unconfirmed, and their
    // text once it is.
    std::map<int, std::string> unconfirmed;
};
