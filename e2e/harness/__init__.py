"""What the end-to-end suites share: a private X server and what it shows,
the skin read from the build's data, the captured sound, Wine, the processes
a run starts, and the record each run is handed (suite.py)."""
