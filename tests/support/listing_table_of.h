// lumbrix-check's table of a listing, made from the listing's bytes on the
// fakes with the check's own scan, for the check's tests.
#pragma once

#include <string>

#include "check/listing_table.h"
#include "support/fake_platform.h"
#include "textio/channels.h"

namespace lumbrix::testing {

inline check::ListingTable TableOf(const std::string& listing) {
  FakePlatform fake;
  fake.files.Add("AREA.LST", listing);
  ChannelTable channels(fake.files);
  channels.OpenChannel("AREA.LST", 2, ChannelMode::kInput);
  check::ListingTable table;
  check::ScanListing(channels, 2, table);
  return table;
}

}  // namespace lumbrix::testing
