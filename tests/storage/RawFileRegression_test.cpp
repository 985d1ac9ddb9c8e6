// Inputs that sanitizers and fuzzers found faults with, kept so the faults
// stay fixed.
#include <gtest/gtest.h>

#include "storage/RawFile.h"
#include "tests/support/TempFolder.h"

TEST(RawFileRegression, ReadingAllOfAnEmptyFileGivesNoBytes) {
    // readAll of an empty file handed memset the null buffer of an empty
    // vector (undefined even for 0 bytes).
    TempFolder folder;
    const std::string path = folder.file("empty.class");
    writeFileBytes(path, {});
    const storage::RawFile file(path, storage::RawFile::kOpenExisting);
    EXPECT_TRUE(file.readAll().empty());
    unsigned char byte = 7;
    EXPECT_EQ(file.readAt(0, &byte, 0), 0u);
    EXPECT_EQ(byte, 7);
}
