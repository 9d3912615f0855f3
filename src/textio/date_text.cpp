#include "textio/date_text.h"

#include <cstdio>

namespace lumbrix {

std::string DateText(Clock& clock) {
  ClockReading now = clock.Now();
  char text[40];  // room for any int, though the clock gives four-digit years
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month, now.day, now.year);
  return text;
}

}  // namespace lumbrix
