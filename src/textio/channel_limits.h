// The channels' numbers, buffer and value limits, the end-of-file mark and
// the two modes: what the readers, the searches and the translation of
// failures share with the channel table (channels.h) without needing it.
#pragma once

#include <cstddef>

namespace lumbrix {

enum class ChannelMode { kInput, kOutput };

inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 255;
inline constexpr std::size_t kChannelBufferSize = 512;
// The most bytes collected for one value read from a file.
inline constexpr std::size_t kMaxReadValue = 32766;
// The byte that ends a file's data wherever it stands.
inline constexpr unsigned char kEndOfFileMark = 26;

}  // namespace lumbrix
