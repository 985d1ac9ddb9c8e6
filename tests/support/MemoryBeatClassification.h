#pragma once

#include <map>
#include <memory>

#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"

// In-memory stand-in for the class file: ordinary classes by id (iterated in
// increasing id order), the fixed unclassified (0) and deleted-beats (-1)
// classes, and a highest id that never decreases. save() only counts calls.
// Its base needs the six basic labels set (see TestTypeLabels.h).
class MemoryBeatClassification : public TBeatClassification {
public:
    MemoryBeatClassification(TSignal* signal, TBeatList* beatList);

    int getClassCount() override { return static_cast<int>(classes.size()); }
    TBeatClass* getClass(int id) override;
    // An id already registered gets a fresh class in place of the old one.
    TBeatClass* createClass(int id) override;
    TBeatClass* newClass() override { return createClass(maxId + 1); }
    void mergeClasses(int intoId, int fromId) override;
    void deleteClass(int id) override;
    TBeatClass* getFirstClass() override;
    TBeatClass* getNextClass() override;
    TBeatClass* getUnclassifiedClass() override { return &unclassified; }
    TBeatClass* getDeletedClass() override { return &deleted; }
    void save() override { ++saves; }

    int getSaveCount() const { return saves; }

private:
    using ClassMap = std::map<int, std::unique_ptr<TBeatClass>>;

    ClassMap classes;
    ClassMap::iterator cursor;
    TBeatClass unclassified;
    TBeatClass deleted;
    int maxId = 0;
    int saves = 0;
};
