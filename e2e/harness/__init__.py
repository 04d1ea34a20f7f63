"""What the end-to-end suites share: a private X server and what it shows,
the skin read from the build's data, the captured sound, Wine, the processes
a run starts, and the record each run is handed (suite.py). Beside them,
xharness.sh does the same for the shell suites, and message_box_demo.cpp is
the reference message box the Windows suite compares the player's with."""
