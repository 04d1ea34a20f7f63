// quorrel-tool: commands for people who build and check the player's packages
// and artwork.
#include "tools/command_line.h"

int main(int argc, char** argv) { return runTool(argc, argv); }
