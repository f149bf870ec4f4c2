// Music encoding: interleaved signed 16-bit PCM written as an Ogg Vorbis file
// (libvorbisenc) or an MP3 file (LAME).  The asset generator encodes the
// game's tunes with it, and the sound tests their music fixtures, so both
// make files the same way.
#ifndef GLOWMITES_TOOLS_ENCODE_H
#define GLOWMITES_TOOLS_ENCODE_H

#include <string>
#include <vector>

// How an Ogg Vorbis file is encoded.
struct ogg_settings {
    float quality;      // VBR quality, -0.1 to 1.0
    int serial;         // the stream's serial number, given, not drawn, so a
                        // run writes the same bytes as the last
    std::string title;  // the TITLE comment; empty: none
    int chunk_frames;   // frames handed to the encoder at a time: Vorbis's
                        // bytes depend on it, so each file keeps the chunk
                        // it has always been made with
};

// Ogg Vorbis with channels 1 or 2.  Returns an empty string, or what went
// wrong, naming the file.
std::string encode_ogg(const std::string &path, const std::vector<short> &pcm, int channels, int rate,
                       const ogg_settings &settings);

// MP3 at a constant bitrate (kbps) and LAME's quality setting (0 best, 9
// fastest), channels 1 or 2.  With lame_tag the first frame carries LAME's
// tag (the exact length, the encoder delay and padding): without it a
// decoder cannot cut the delay and padding, and music does not loop without
// a gap.  Returns an empty string, or what went wrong, naming the file.
std::string encode_mp3(const std::string &path, const std::vector<short> &pcm, int channels, int rate,
                       int kbps, int quality, bool lame_tag);

#endif
