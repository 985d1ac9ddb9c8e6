/*
 * Hands each msgid back unchanged, as a string the caller owns.
 */
#include "platform/Translation.h"

namespace platform {

std::string translate(std::string_view msgid) { return std::string(msgid); }

std::string translateIn(std::string_view, std::string_view msgid) { return std::string(msgid); }

}  // namespace platform
