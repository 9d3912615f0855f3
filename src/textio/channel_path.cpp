/*
 * Scans the path once and throws at the first refused byte; a plain return means the path passed.
 */
#include "textio/channel_path.h"

#include "textio/run_error.h"

namespace lumbrix {
namespace {

constexpr std::string_view kRejected = "*?\"+,:;<=>[]|";

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void CheckChannelPath(std::string_view path) {
  if (path.empty()) throw RunError(errors::kBadFileNameOrNumber);
  for (std::size_t i = 0; i < path.size(); ++i) {
    auto b = static_cast<unsigned char>(path[i]);
    // C:X passes, while 1:X and AB:X raise 64 at the colon, which kRejected holds as well.
    bool drive_colon = b == ':' && i == 1 && IsLetter(path[0]);
    if (drive_colon) continue;
    if (b < 32 || b >= 127 || kRejected.find(path[i]) != std::string_view::npos) {
      throw RunError(errors::kBadFileName);
    }
  }
}

}  // namespace lumbrix
