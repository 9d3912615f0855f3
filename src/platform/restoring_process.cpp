/*
 * Ties process exit to a borrowed terminal: Exit calls Restore first and std::exit second, so exit
 * handlers and static destructors run with the terminal already given back.
 */
#include "platform/restoring_process.h"

#include <cstdlib>

namespace lumbrix {
namespace {

class RestoringProcess : public Process {
 public:
  explicit RestoringProcess(Terminal& terminal) : terminal_(terminal) {}

  [[noreturn]] void Exit(int status) override {
    terminal_.Restore();
    std::exit(status);
  }

 private:
  Terminal& terminal_;
};

}  // namespace

std::unique_ptr<Process> MakeRestoringProcess(Terminal& terminal) {
  return std::make_unique<RestoringProcess>(terminal);
}

}  // namespace lumbrix
