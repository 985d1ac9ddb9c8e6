/*
 * Checks field text by rule; for WholePositive an unparsable text becomes -1 and fails.
 */
#include "app/dialogs/ProcessFieldRule.h"

#include "platform/numbers/NumberText.h"

bool acceptsField(ProcessFieldRule rule, std::string_view text) {
    if (rule == ProcessFieldRule::WholePositive) return platform::parseInt(text).value_or(-1) > 0;
    return platform::leadingDouble(text) > 0.0;
}
