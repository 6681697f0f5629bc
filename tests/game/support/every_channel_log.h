// The game's log with every channel the game's code names white-listed, read back as lines that
// do not turn on what ran before in the process, and compared with a golden file. A line dropped,
// a word or figure changed, or a line written on another path shows as the first line that differs.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace every_channel_log {

// Starts the log afresh on each debug object (one made if there is none) with logging to disk on,
// room for every line, and every string literal of the game's sources (a superset of the channels
// they name) white-listed; the log file goes to the host's save area.
void Start(const std::string& saveArea);
// The lines written since, those a crash report flushed to the file first, each without its clock
// stamp, instance ids (the runner's start at 100000) written as their distance from `idBase`, and
// a line said again straight after itself kept once with "x<count>"; crash reports left out.
std::vector<std::string> Lines(double idBase, const std::string& saveArea);
// The lines channel by channel, in the order each was first written: its name, how many lines it
// wrote and a digest of them all in order, then its first `shown` lines. A line "= <text>" starts a
// part of its own.
std::vector<std::string> Summary(const std::vector<std::string>& lines, size_t shown);
// Expects the summary of the lines (12 shown a channel) to be the golden file, naming the first
// line that differs; with DW_UPDATE_GOLDEN set the file is written from it first.
void ExpectGolden(const std::vector<std::string>& lines, const std::filesystem::path& golden);

}  // namespace every_channel_log
