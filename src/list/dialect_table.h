// The layouts by name, in the order auto-detection tries them, and the
// detection itself.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "list/dialect.h"

namespace lumbrix::list {

// Every layout, most particular first: a layout is tried only when none
// before it recognised the lines.
std::span<const DialectInfo> Dialects();

// The layout of that name, or nothing.
const DialectInfo* FindDialect(std::string_view name);

// The text of `--from help`: every name with what writes the layout.
std::string DialectHelp();

struct Recognised {
  const DialectInfo* dialect = nullptr;
  std::string why;
};
// The first layout that recognises `lines`, with its reason; nothing when none does.
std::optional<Recognised> RecogniseLayout(const FirstLines& lines);

// The layout of the list that `source` gives, recognised from its first
// lines (read from no more than its first 64 KiB); nothing when none is, or
// when those lines are no text.
std::optional<Recognised> RecogniseStart(const std::function<std::size_t(char*, std::size_t)>& source);

// True for the run's own layout.
bool IsListingLayout(const DialectInfo& dialect);

}  // namespace lumbrix::list
