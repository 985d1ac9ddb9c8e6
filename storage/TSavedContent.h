#pragma once

#include <optional>
#include <utility>

// What a table last read from or wrote to its file, for the tables whose
// content lives in the caller's fields (letterheads, pick lists): a save that
// fails puts that content back into the fields, so memory never keeps an
// edit that the file does not hold. Before the first read or write nothing is
// known of the file and a failed save leaves the fields alone.
template <class Content>
class TSavedContent {
public:
    void remember(const Content& content) { last = content; }

    // Runs `write`; on success remembers `content`, on failure puts the last
    // content back into it and lets the error pass on.
    template <class Write>
    void save(Content& content, Write&& write) {
        try {
            write();
        } catch (...) {
            if (last) content = *last;
            throw;
        }
        last = content;
    }

private:
    std::optional<Content> last;
};
