/*
 * Builds an archive from files named on the command line. ParsePackArguments fills a PackCommand,
 * ReadPassword adds the password to its options, and CollectEntries loads the files into memory
 * with their stored names and times. RunPack then has WriteArchive make the archive as one block
 * of bytes and writes that in a single step. Each stage runs only if the one before succeeded, and
 * the first failure leaves its reason in problem, so nothing is written to the archive's place
 * until all input has been read.
 */
#include "tools/pack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/file_names.h"
#include "tools/archive_input.h"
#include "tools/command_line.h"
#include "tools/progress.h"
#include "tools/whole_file.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file: in one piece where the file's size is known (one
// byte more, to meet its end in the same read), in growing pieces after that
// or where the size says nothing of the contents.
bool ReadFile(const fs::path& path, std::vector<uint8_t>& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    // A file of 10 bytes gets a buffer of 11: the first read takes 10 and meets the end, so no
    // second read is needed. The size is only a starting guess, and the loop copes with a file
    // that has grown or shrunk since.
    data.resize(error ? 65536 : static_cast<size_t>(size) + 1);
    size_t have = 0;
    for (;;) {
        // Grows by half, but by 64 KB at least, so that large input isn't copied over and over and
        // an empty buffer still gets room.
        if (have == data.size()) data.resize(have + std::max<size_t>(have / 2, 65536));
        in.read(reinterpret_cast<char*>(data.data() + have), static_cast<std::streamsize>(data.size() - have));
        have += static_cast<size_t>(in.gcount());
        // A read that fills the buffer leaves the stream good and goes round again; a short one
        // sets the end and fail flags.
        if (!in) break;
    }
    data.resize(have);
    // Reaching the end sets the fail flag too, so only bad() tells a real read error from a normal
    // finish.
    return !in.bad();
}

// A name that stays inside the base folder: relative, without "..".
bool SafeName(const fs::path& name) {
    // Expects a normalised name: "a/../b" has become "b" by then, while "../b" keeps its ".." and
    // is refused. The root name test catches "C:x" on Windows, which has a drive but is not
    // absolute.
    if (name.empty() || name.is_absolute() || name.has_root_name()) return false;
    for (const fs::path& part : name)
        if (part == "..") return false;
    return true;
}

// Gives the file's time in the local time zone, unlike --mtime in seconds, which is taken as UTC.
// A file whose time can't be read gets the start of 1980, where DOS dates begin, and does not stop
// the pack.
uint32_t DosTimeOf(const fs::path& path) {
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    if (error) return DosTime(1980, 1, 1, 0, 0, 0);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    localtime_r(&t, &local);
    // struct tm counts years from 1900 and months from 0.
    return DosTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                   local.tm_sec);
}

bool ReadPassword(const PackCommand& command, std::string& password, std::string& problem) {
    // An empty file name means the option wasn't given; null sends readPassword on to the
    // environment.
    if (!readPassword(command.passwordFile.empty() ? nullptr : command.passwordFile.c_str(), &password, problem))
        return false;
    // Naming a file asks for encryption, so an empty first line is an error here and does not pass
    // for "no password". Without a file, an empty password is allowed.
    if (!command.passwordFile.empty() && password.empty())
        return failWith(problem, "the password file holds no password");
    if (password.size() > rar::MaxPasswordSize)
        return failWith(problem, "the password is longer than " + std::to_string(rar::MaxPasswordSize) + " bytes");
    return true;
}

}  // namespace

bool ParsePackArguments(int argc, char** argv, PackCommand& command, std::string& problem) {
    std::vector<std::string> positional;
    bool optionsEnd = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like, so "--base --solid" names a folder
        // "--solid". It moves i forward, which keeps the loop from reading the value again as an
        // argument of its own.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        // A lone "-" and an empty argument are too short to be options and count as names. Because
        // optionsEnd is tested first, a second "--" is a name as well.
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "-q" || arg == "--quiet") {
            command.quiet = true;
        } else if (arg == "--base") {
            if (!value(command.base)) return failWith(problem, "--base needs a folder");
        } else if (arg == "--method") {
            if (!value(v)) return failWith(problem, "--method needs store, fast, normal or best");
            if (v == "store") command.options.method = 0x30;
            else if (v == "fast") command.options.method = 0x31;
            else if (v == "normal") command.options.method = 0x33;
            else if (v == "best") command.options.method = 0x35;
            else return failWith(problem, "unknown method '" + v + "' (store, fast, normal or best)");
        } else if (arg == "--solid") {
            command.options.solid = true;
        } else if (arg == "--password-file") {
            if (!value(command.passwordFile)) return failWith(problem, "--password-file needs a file");
        } else if (arg == "--audio") {
            if (!value(v)) return failWith(problem, "--audio needs auto, on or off");
            if (v == "auto") command.options.audio = AudioChoice::Auto;
            else if (v == "on") command.options.audio = AudioChoice::On;
            else if (v == "off") command.options.audio = AudioChoice::Off;
            else return failWith(problem, "unknown audio choice '" + v + "' (auto, on or off)");
        } else if (arg == "--mtime") {
            if (!value(v) || !ParseMtime(v, &command.mtime))
                return failWith(problem, "--mtime needs YYYY-MM-DD[ HH:MM[:SS]] or seconds");
            command.haveMtime = true;
        } else {
            return failWith(problem, "unknown option " + arg);
        }
    }
    // Options and names may be mixed freely; only the order among the names matters, the first
    // being the archive.
    if (positional.size() < 2) return failWith(problem, "an archive and at least one file are needed");
    command.archive = positional[0];
    command.files.assign(positional.begin() + 1, positional.end());
    return true;
}

bool ParseMtime(const std::string& text, uint32_t* dosTime) {
    // Digits alone are seconds, so "20240315" is not read as a day. A minus sign is no digit, and
    // "-5" fails as a date further down.
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Twelve digits fit easily in a long long, so std::stoll can't throw for being out of
        // range.
        if (text.size() > 12) return false;
        const std::time_t t = static_cast<std::time_t>(std::stoll(text));
        std::tm utc{};
        if (!gmtime_r(&t, &utc)) return false;
        *dosTime = DosTime(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
        return true;
    }
    // The time of day starts at zero, so a date alone means midnight.
    int year, month, day, hour = 0, minute = 0, second = 0;
    char separator = 0, end = 0;
    // The count of fields tells the forms apart: "2024-03-15" gives 3, with " 10:30" 6 and with "
    // 10:30:45" 7. The last %c is there to catch trailing text: "2024-03-15 10:30:45Z" gives 8 and
    // is refused.
    const int fields =
        std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%c", &year, &month, &day, &separator, &hour, &minute,
                    &second, &end);
    const bool dateOnly = fields == 3;
    const bool withTime = (fields == 6 || fields == 7) && (separator == ' ' || separator == 'T');
    if (!dateOnly && !withTime) return false;
    // Must follow the test of the field count, since month and day are unset when fewer fields
    // were read.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 || hour < 0 ||
        minute < 0 || second < 0)
        return false;
    *dosTime = DosTime(year, month, day, hour, minute, second);
    return true;
}

// Entries keep the order of the command line, with a folder's files sorted in its place. On
// failure, entries may already hold some files, so the caller must not use them.
bool CollectEntries(const PackCommand& command, std::vector<PackEntry>& entries, std::string& problem) {
    const fs::path base = pathFromUtf8(command.base);
    const fs::path archive = pathFromUtf8(command.archive);
    // Asks the file system whether both paths lead to the same file, so another spelling of the
    // archive's path is recognised. An archive that doesn't exist yet gives an error and so false.
    auto isArchive = [&](const fs::path& file) {
        std::error_code error;
        return !command.archive.empty() && fs::equivalent(file, archive, error);
    };
    for (const std::string& file : command.files) {
        // Works on the text alone, without looking at the disk, and must come before SafeName,
        // which would refuse a ".." that cancels out.
        const fs::path name = pathFromUtf8(file).lexically_normal();
        if (!SafeName(name)) return failWith(problem, "'" + file + "' must be a path inside the base folder");
        const fs::path path = base / name;
        std::error_code error;
        std::vector<fs::path> names;
        if (fs::is_directory(path, error)) {
            for (auto it = fs::recursive_directory_iterator(path, error); !error && it != fs::end(it);
                 it.increment(error))
                // Normal again, so that a folder given as "." adds no "." part.
                // The archive being written, an older one in the folder, is
                // not packed into itself, nor an archive another pack is
                // writing there.
                if (it->is_regular_file() && !isArchive(it->path()) &&
                    !isTemporaryName(utf8FromPath(it->path().filename())))
                    names.push_back((name / it->path().lexically_relative(path)).lexically_normal());
            // The loop also ends when a step fails; without this test a folder read halfway would
            // be packed as if it were complete.
            if (error) return failWith(problem, "cannot list " + utf8FromPath(path) + ": " + error.message());
            // Directory iteration comes in no fixed order, so without sorting the same files could
            // give a different archive on another run.
            std::sort(names.begin(), names.end());
        } else {
            names.push_back(name);
        }
        for (const fs::path& n : names) {
            PackEntry e;
            // Gives UTF-8 with '/' between the parts on every system; the copy below turns its
            // char8_t into plain char.
            const std::u8string generic = n.generic_u8string();
            e.name = StoredName(std::string(generic.begin(), generic.end()));
            // Measured on the stored form in bytes, not characters, so a name with accents reaches
            // the limit sooner.
            if (e.name.size() > rar::MaxNameSize)
                return failWith(problem, "the name " + e.name + " is longer than " +
                                             std::to_string(rar::MaxNameSize) + " bytes");
            if (!ReadFile(base / n, e.data)) return failWith(problem, "cannot read " + utf8FromPath(base / n));
            // Sizes must fit in 32 bits; 4294967295 bytes still pass, one more does not.
            if (e.data.size() > 0xFFFFFFFFu)
                return failWith(problem, utf8FromPath(base / n) + " is too large (4 GB or more)");
            e.dosTime = command.haveMtime ? command.mtime : DosTimeOf(base / n);
            // Moved, because a copy would double the file's contents in memory.
            entries.push_back(std::move(e));
        }
    }
    return true;
}

int RunPack(int argc, char** argv) {
    PackCommand command;
    std::string problem;
    if (!ParsePackArguments(argc, argv, command, problem)) return commandLineError("pack", problem);
    std::vector<PackEntry> entries;
    // The password comes first, so a bad password file is reported before any file is read.
    bool ok = ReadPassword(command, command.options.password, problem) && CollectEntries(command, entries, problem);
    if (ok) {
        uint64_t total = 0;
        for (const PackEntry& e : entries) total += e.data.size();
        Progress progress;
        startProgress(progress, total, progressWanted(command.quiet));
        // The writer reports a running total while advanceProgress takes a step: at 300 with 100
        // already counted, it advances by 200. The callback refers to progress, which ends with
        // this block, so it must not be called later.
        command.options.progress = [&](uint64_t done) { advanceProgress(progress, done - progress.done); };
        const std::vector<uint8_t> archive = WriteArchive(entries, command.options);
        clearProgress(progress);
        // Written whole beside the target and renamed, so that a failure leaves
        // no half archive and nothing beside it is touched.
        const WholeFileResult written = writeWholeFile(command.archive, archive.data(), archive.size(), true);
        if (written.outcome != WholeFile::Written)
            ok = failWith(problem, "cannot write " + command.archive + ": " + written.reason);
    }
    // Reached on success and failure alike, so it must stay ahead of both returns for the password
    // to be overwritten.
    std::fill(command.options.password.begin(), command.options.password.end(), '\0');
    if (!ok) {
        std::fprintf(stderr, "quorrel-tool pack: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}
