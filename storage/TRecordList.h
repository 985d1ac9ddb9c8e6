#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The records of one table in table order with the table's one cursor, as the
// study and patient tables keep them. Records have an `id`; lookups by number
// take the first record with that id (numbers are not checked for
// uniqueness). Not thread-safe; UI thread only.
template <class Record>
class TRecordList {
public:
    const std::vector<Record>& records() const { return items; }

    // Starts the walk at record 0; false (out untouched) for an empty list.
    bool getFirst(Record& out) {
        cursor = 0;
        return copyCurrent(out);
    }

    // Moves on by one; false (out untouched) past the end, and again on every
    // further call until getFirst restarts the walk.
    bool getNext(Record& out) {
        if (cursor < items.size()) ++cursor;
        return copyCurrent(out);
    }

    // Leaves the cursor past the last record, as a finished walk does.
    void endWalk() { cursor = items.size(); }

    void clear() { items.clear(); }
    void append(const Record& record) { items.push_back(record); }
    void assign(std::vector<Record> records) { items = std::move(records); }

    // Overwrites the first record with the same id; false when none has it.
    bool replace(const Record& record) {
        Record* stored = findById(record.id);
        if (stored) *stored = record;
        return stored != nullptr;
    }

    // Removes the first record with that id; false when none has it.
    bool remove(int id) {
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->id == id) {
                items.erase(it);
                return true;
            }
        return false;
    }

    Record* findById(int id) {
        for (Record& record : items)
            if (record.id == id) return &record;
        return nullptr;
    }

    // Runs `change` (answering whether it changed anything), then `save`;
    // when either throws, the records and the cursor are put back as they
    // were and the error passes on. A table whose file could not be written
    // thus never keeps in memory what the file does not hold.
    template <class Change, class Save>
    bool commit(Change&& change, Save&& save) {
        std::vector<Record> before = items;
        const std::size_t cursorBefore = cursor;
        try {
            const bool changed = change();
            save();
            return changed;
        } catch (...) {
            items = std::move(before);
            cursor = cursorBefore;
            throw;
        }
    }

    std::size_t cursorPosition() const { return cursor; }
    void setCursor(std::size_t position) { cursor = position; }

private:
    bool copyCurrent(Record& out) const {
        if (cursor >= items.size()) return false;
        out = items[cursor];
        return true;
    }

    std::vector<Record> items;
    std::size_t cursor = 0;
};
