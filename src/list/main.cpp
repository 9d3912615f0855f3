/*
 * Hands the process's arguments to RunList and returns its status.
 */
#include "list/list_command.h"

int main(int argc, char** argv) { return lumbrix::list::RunList(argc, argv); }
