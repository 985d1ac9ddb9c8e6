#pragma once

class THolterDatabase;
class THolterStudy;

// A study on its way in: until its recording is acquired, leaving the scope
// without release() removes the study with its files and its patient; once
// acquired(), it only closes the study, which stays as last saved. The
// database is not owned. UI thread only.
class TCreatedStudy {
public:
    explicit TCreatedStudy(THolterDatabase& database) : database(database) {}
    ~TCreatedStudy();
    TCreatedStudy(const TCreatedStudy&) = delete;
    TCreatedStudy& operator=(const TCreatedStudy&) = delete;

    void setStudy(THolterStudy* created) { study = created; }
    void acquired() { keep = true; }
    THolterStudy* get() const { return study; }
    // The study passes on (null when none was made).
    THolterStudy* release();

private:
    THolterDatabase& database;
    THolterStudy* study = nullptr;
    bool keep = false;
};
