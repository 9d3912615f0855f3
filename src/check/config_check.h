// lumbrix.cfg as the run reads it: the same file, the same readers in the
// same order, nothing written. Says what each value became and, where that
// is not what the line holds, why.
#pragma once

#include "check/check_report.h"
#include "platform/platform.h"

namespace lumbrix::check {

ConfigFacts CheckConfig(FileSystem& files, PathInspector& paths);

}  // namespace lumbrix::check
