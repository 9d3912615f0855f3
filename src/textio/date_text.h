// Today's date as the report lines carry it.
#pragma once

#include <string>

#include "platform/platform.h"

namespace lumbrix {

// Today's date as MM-DD-YYYY, read afresh at every call.
std::string DateText(Clock& clock);

}  // namespace lumbrix
