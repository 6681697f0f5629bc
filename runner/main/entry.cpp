// Program entry of the runner.
#include "main/runner_main.h"

int main(int argc, char** argv) { return Runner_Main(argc, argv); }
