#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/TBeatClassification.h"
#include "model/TStudyFileNotice.h"
#include "storage/IKeptChanges.h"
#include "storage/TReplacedFile.h"

class TBeatClass;
namespace storage {
class ByteReader;
class ByteWriter;
}  // namespace storage

// The beat classes of a study, kept in memory and stored whole in its
// ".class" file: no header, one record per class, the deleted-beats class
// (id -1) first, then the unclassified class (id 0), then the ordinary
// classes in increasing id order. A record holds the id, a 64-byte label
// ("%N" ... "%U", "/" and the subtype when there is one; ISO-8859-1, at most
// 63 characters), the member ids, the pattern sums, the RR, QRS width, RR
// deviation and polarity sums (the paced flag is not stored). The file can
// only be read with the signal that wrote it: it stores neither the channel
// count nor the pattern length.
//
// - Mode 0 reads the file ("error opening file: <path>" when it cannot be opened for
//   update); mode 1 creates or empties it ("error creating file: <path>"); other
//   modes throw "invalid open mode".
// - Reading stops quietly at the first field that is not there whole or does
//   not fit (a member count beyond the file, a pattern length other than the
//   classes' own); what was read before stays. A label with "/" and nothing
//   after it has no subtype. A file not read to its end is copied aside
//   (TableFile's copyDamagedFileAside) before anything can rewrite it; a
//   copy that fails throws "error copying file: <path>".
// - Member ids that name no beat of the beat list (a beat file cut short)
//   are taken out of the classes in memory, logged, and written back after
//   the class's own members at every save, so the file never loses them;
//   deleting the class (or making it anew) lets them go with it.
// - A file of which not one record reads whole, opened over a beat list
//   that holds beats, holds nothing a processed study can go on with: the
//   classes are rebuilt from the beats' class numbers (indeterminate, each
//   beat's pattern summed again) and stored at once, before any beat
//   changes; then the beats whose class number names no class (below -1)
//   are given 0. The beat file of a TFixedRecordBeatList is copied aside as
//   it was first (the notice's beatsKeptAs). An open stopped anywhere
//   leaves one copy of each file: a later open finds either both as they
//   were (the same copies) or the rebuilt class file.
// - save() replaces the file atomically (temporary file, then rename): a
//   failed save throws "error writing file: <path>" and leaves the old file
//   as it was. What the file holds is remembered (as read, or as last
//   written): saveChanges() and the destructor write only when the classes
//   encode otherwise; the destructor keeps a failure for the user
//   (platform/end/UnsavedWork.h) instead of throwing.
// - Owns its classes. UI thread only.
class TRawFileBeatClassification : public TBeatClassification, public IKeptChanges {
public:
    TRawFileBeatClassification(TSignal* signal, TBeatList* beatList, const char* path, int mode);
    ~TRawFileBeatClassification() override;

    int getClassCount() override { return static_cast<int>(classes.size()); }
    TBeatClass* getClass(int id) override;
    // An id already registered gets a fresh class; the old one is deleted.
    TBeatClass* createClass(int id) override;
    TBeatClass* newClass() override { return createClass(maxId + 1); }
    void mergeClasses(int intoId, int fromId) override;
    void deleteClass(int id) override;
    TBeatClass* getFirstClass() override;
    TBeatClass* getNextClass() override;
    TBeatClass* getUnclassifiedClass() override { return unclassifiedClass.get(); }
    TBeatClass* getDeletedClass() override { return deletedClass.get(); }
    void save() override;
    bool hasChanges() override;
    void saveChanges() override;
    void dropChanges() override;
    std::string changesName() const override;

    const std::string& getPath() const { return path; }
    // Member ids kept out of the classes because no beat of the list has them.
    int membersNamingNoBeat() const { return namingNoBeat; }
    // Beats of the list that are members of no class, the deleted-beats and
    // unclassified ones included.
    int beatsInNoClass() const;
    // What the open found wrong with the file itself: ClassesDamaged or
    // ClassesRebuilt; nothing when it read whole.
    std::optional<TStudyFileNotice> openNotice() const { return notice; }

private:
    using ClassMap = std::map<int, std::unique_ptr<TBeatClass>>;

    int channelCount() const;
    void readClasses(const std::vector<unsigned char>& bytes);
    int readRecords(std::string_view bytes, std::size_t& unread);
    bool readRecord(storage::ByteReader& in);
    std::vector<int> beatsOfTheList(std::vector<int> ids, int classId);
    std::string keepBeatFileAside();
    void clearClasses();
    void rebuildFromBeats();
    std::vector<int> sumClassesOfTheBeats();
    TBeatClass* targetOf(int id);
    void applyStoredLabel(TBeatClass& target, const char (&field)[64]);
    bool readSums(storage::ByteReader& in, TBeatClass& target);
    std::string encodeFile();
    void encodeClass(storage::ByteWriter& out, const TBeatClass& beatClass) const;

    std::string path;
    TReplacedFile replaced;
    ClassMap classes;
    ClassMap::iterator cursor;
    std::unique_ptr<TBeatClass> unclassifiedClass;
    std::unique_ptr<TBeatClass> deletedClass;
    int maxId = 0;
    // Member ids naming no beat of the list, by class id.
    std::map<int, std::vector<int>> unlisted;
    int namingNoBeat = 0;
    std::optional<TStudyFileNotice> notice;
};
