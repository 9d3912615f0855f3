#include "run/run_spotlight.h"

int main() { lumbrix::RunSpotlight(); }
