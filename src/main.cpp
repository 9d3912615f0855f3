/*
 * Hands the command line to RunSpotlight; the exit status is 0 if that returns.
 */
#include "run/run_spotlight.h"

int main(int argc, char** argv) { lumbrix::RunSpotlight(argc, argv); }
