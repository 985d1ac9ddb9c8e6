#pragma once

#include <string>
#include <vector>

#include "model/TStudyFileNotice.h"

// The one message that tells the user, when a study opens, every file of it
// that was damaged, cut short or set aside: what was read, what was lost and
// where the old file now lies. Translated into the application language;
// times of the recording as "h:mm:ss".
namespace studyFileNoticeText {

// Empty for no notices.
std::string message(const std::vector<TStudyFileNotice>& notices);
// The same for the tables the database set aside when it opened.
std::string databaseMessage(const std::vector<TStudyFileNotice>& notices);

}  // namespace studyFileNoticeText
