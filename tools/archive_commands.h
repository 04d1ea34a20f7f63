// The archive reader's commands of quorrel-tool. Each takes argv[0] as the
// command's name and returns the exit status.
#pragma once

int runArchiveList(int argc, char** argv);
int runArchiveExtract(int argc, char** argv);
int runArchiveTest(int argc, char** argv);
