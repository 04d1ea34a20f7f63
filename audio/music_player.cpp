#include "audio/music_player.h"

MusicPlayer::MusicPlayer()
    : frequency(44100),
      kind(Stream),
      streamLength(0),
      streamFrequency(0),
      streamFlags(0),
      streamSeconds(0),
      music(0),
      stream(0) {}

void MusicPlayer::init() {
    // Our sound library plays without a window (BASS_Init ignores the one it
    // is given), so none is passed: the program's own window does not exist
    // yet. The result is ignored: a failed start shows up as failed loads.
    BASS_Init(-1, frequency, 0, nullptr);
}

SoundHandle MusicPlayer::load(const void* block, int newKind, uint32_t length) {
    kind = newKind;
    if (holdsSomething()) {
        BASS_Stop();
        // The application may have freed `music` already; a second free is
        // ignored by the library.
        if (music) BASS_MusicFree(music);
        if (stream) BASS_StreamFree(stream);
    }
    music = 0;
    stream = 0;
    if (!block) return 0;

    if (kind == Module) {
        // The real size of the block goes down to the library, so it never
        // reads past the end of it.
        music = BASS_MusicLoad(1, block, 0, length, SoundMusicFlags);
        if (music) BASS_Start();
        return music;
    }

    stream = BASS_StreamCreateFile(1, block, 0, length, SoundStreamFlags);
    if (stream) {
        BASS_ChannelGetAttributes(stream, &streamFrequency, nullptr, nullptr);
        streamLength = BASS_StreamGetLength(stream);
        streamFlags = BASS_ChannelGetFlags(stream);
        const uint32_t bytesPerSample = (streamFlags & 1) ? 1 : 2;
        const uint32_t channels = (streamFlags & 2) ? 1 : 2;
        const uint32_t bytesPerSecond = bytesPerSample * channels * streamFrequency;
        streamSeconds = bytesPerSecond ? streamLength / bytesPerSecond : 0;
        BASS_Start();
    }
    return stream;
}

int MusicPlayer::play() {
    if (!holdsSomething()) return 0;
    if (kind == Module) return BASS_MusicPlay(music);
    return BASS_StreamPlay(stream, 1, 0);
}

void MusicPlayer::stop() {
    if (holdsSomething()) BASS_Stop();
}

void MusicPlayer::release() {
    stop();
    if (holdsSomething()) BASS_Free();
}
