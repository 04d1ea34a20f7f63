/*
 * Tries to load every expected entry from two packages and gathers one text line per failure. The
 * scan builds the whole list before anything is shown, so a single message box covers both
 * packages. That text also carries the verdict: checkAssets reports only when it is not empty.
 */
#include "app/asset_check.h"

#include "package/package.h"
#include "platform/platform.h"

std::string missingArtworkLine(const char* name) {
    return std::string("- Artwork.Dat::") + name + "\n";
}

std::string listMissingAssets(const char* artworkPath, const char* password,
                              const char* const* spriteNames, int32_t spriteCount,
                              const char* tunesPath, const Tune* playlist, int32_t count) {
    std::string missing;
    Package package;
    package.findResource = platform::findDataResource;
    // A package that fails to open adds one line and its entries are not tried: 40 sprites give 1
    // line, not 41. The tunes are checked either way.
    if (!package.open(PackageMode::Archive, artworkPath, password)) {
        missing += "- Package ARTWORK.DAT\n";
    } else {
        for (int32_t i = 0; i < spriteCount; ++i)
            if (!package.file.load(spriteNames[i])) missing += missingArtworkLine(spriteNames[i]);
    }
    package.close();

    if (!package.open(PackageMode::Archive, tunesPath)) {
        missing += "- Package TUNES.RAR\n";
    } else {
        // With a count of 0 the playlist is never read.
        for (int32_t i = 0; i < count; ++i)
            if (!package.file.load(playlist[i].fileName))
                missing += std::string("- Tunes.Rar::") + playlist[i].fileName + "\n";
    }
    package.close();
    package.file.release();
    return missing;
}

void reportMissingAssets(const std::string& lines) {
    // Heading and lines each end in a newline, so joining them needs no separator.
    const std::string message = MissingHeading + lines;
    platform::showMessageBox(message.c_str(), LoadingErrorCaption, platform::MessageBoxKind::Error);
}

bool checkAssets(const char* artworkPath, const char* password, const char* const* spriteNames,
                 int32_t spriteCount, const char* tunesPath, const Tune* playlist, int32_t count) {
    const std::string missing =
        listMissingAssets(artworkPath, password, spriteNames, spriteCount, tunesPath, playlist, count);
    if (missing.empty()) return true;
    reportMissingAssets(missing);
    return false;
}
