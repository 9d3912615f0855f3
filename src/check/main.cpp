/*
 * Hands the command line to RunCheck and exits with its result.
 */
#include "check/check_command.h"

int main(int argc, char** argv) { return lumbrix::check::RunCheck(argc, argv); }
