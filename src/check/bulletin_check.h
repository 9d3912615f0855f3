// The bulletin file: where its path leads and whether the run could create
// or replace it there, found out without creating or changing anything.
#pragma once

#include <string>

#include "check/check_report.h"
#include "platform/platform.h"

namespace lumbrix::check {

// `listing_host` is the host path of the listing, which the bulletin must not be.
BulletinFacts CheckBulletin(PathInspector& paths, const std::string& path, const std::string& listing_host);

}  // namespace lumbrix::check
