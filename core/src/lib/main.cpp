/*
 * Process entry point that hands argc and argv straight to zub::run.
 */
#include "lib/run.h"

int main(int argc, char** argv) { return zub::run(argc, argv); }
