// The Ogg Vorbis and MP3 encoders shared by the asset generator and the
// sound tests' fixtures.  Both feed their encoder in chunks of frames;
// LAME's bytes do not depend on the chunk, Vorbis's do.
#include "encode.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace {

// An ogg_page only points into the stream state's own buffers, so each page must be written before
// the next call on that stream.
void write_page(std::FILE *f, const ogg_page &page)
{
    std::fwrite(page.header, 1, page.header_len, f);
    std::fwrite(page.body, 1, page.body_len, f);
}

// Also sizes the output buffer below: 8192 frames give 8192 * 5 / 4 + 7200 = 17440 bytes.
const size_t MP3_CHUNK = 8192;  // frames handed to LAME at a time

}  // namespace

std::string encode_ogg(const std::string &path, const std::vector<short> &pcm, int channels, int rate,
                       const ogg_settings &settings)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return "cannot write " + path;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // A refusal still needs vorbis_info_clear; the later states do not exist yet, so nothing else
    // is cleared.
    if (vorbis_encode_init_vbr(&vi, channels, rate, settings.quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return "the Vorbis encoder refused its settings for " + path;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    if (!settings.title.empty())
        vorbis_comment_add_tag(&vc, "TITLE", settings.title.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, settings.serial);

    ogg_packet header, comments, codebooks;
    // Vorbis wants its three headers first and in this order: identification, comments, codebooks.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flush rather than pageout: it forces out a page that is not full, so the audio starts on a
    // page of its own, as Ogg Vorbis requires.
    while (ogg_stream_flush(&os, &page) != 0)
        write_page(f, page);

    size_t frames = pcm.size() / channels, done = 0;
    // Runs once more after the last frames: 2500 frames in chunks of 1024 go in as 1024, 1024, 452
    // and then 0. chunk_frames must be above 0, or the first pass would already end the stream.
    for (;;) {
        size_t chunk = std::min((size_t)settings.chunk_frames, frames - done);
        if (chunk > 0) {
            float **buffer = vorbis_analysis_buffer(&vd, (int)chunk);
            // The encoder takes one float array per channel, so the interleaved samples are split
            // and scaled to -1.0 up to just under 1.0; 16384 becomes 0.5.
            for (size_t i = 0; i < chunk; i++)
                for (int c = 0; c < channels; c++)
                    buffer[c][i] = pcm[(done + i) * channels + c] / 32768.0f;
            done += chunk;
        }
        vorbis_analysis_wrote(&vd, (int)chunk);  // 0 marks the end
        // One chunk may complete no block or several, so drain them all before handing in more.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here, because the bitrate manager hands the finished packets out
            // below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0)
                    write_page(f, page);
            }
        }
        if (chunk == 0)
            break;
    }
    while (ogg_stream_flush(&os, &page) != 0)
        write_page(f, page);

    // Torn down in reverse order of setup; vd refers to vi, so vi goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0 ? "" : "cannot write " + path;
}

std::string encode_mp3(const std::string &path, const std::vector<short> &pcm, int channels, int rate,
                       int kbps, int quality, bool lame_tag)
{
    lame_global_flags *lame = lame_init();
    if (!lame)
        return "the LAME encoder did not start for " + path;
    // All settings must come before lame_init_params, which checks and applies them. The file is
    // opened only afterwards, so refused settings leave an existing file untouched.
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, quality);
    lame_set_bWriteVbrTag(lame, lame_tag ? 1 : 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return "the LAME encoder refused its settings for " + path;
    }
    // Read and written: the tag goes into the first frame once the rest is
    // written.
    std::FILE *f = std::fopen(path.c_str(), "w+b");
    if (!f) {
        lame_close(lame);
        return "cannot write " + path;
    }
    size_t frames = pcm.size() / channels;
    // LAME's worst case for a chunk: 1.25 bytes a frame and 7200 more.
    std::vector<unsigned char> out(MP3_CHUNK * 5 / 4 + 7200);
    std::vector<short> left(MP3_CHUNK), right(MP3_CHUNK);
    bool ok = true;
    for (size_t done = 0; done < frames;) {
        size_t chunk = std::min(MP3_CHUNK, frames - done);
        // With one channel the right index equals the left. Frame 3 reads samples 6 and 7 in
        // stereo, sample 3 twice in mono.
        for (size_t i = 0; i < chunk; i++) {
            left[i] = pcm[(done + i) * channels];
            right[i] = pcm[(done + i) * channels + channels - 1];
        }
        // Returns the bytes produced: 0 while LAME is still buffering, negative on an error.
        int got = lame_encode_buffer(lame, left.data(), right.data(), (int)chunk, out.data(), (int)out.size());
        ok = ok && got >= 0;
        if (got > 0)
            std::fwrite(out.data(), 1, (size_t)got, f);
        done += chunk;
    }
    // Pushes out the frames LAME still holds; without it the end of the sound would be lost.
    int got = lame_encode_flush(lame, out.data(), (int)out.size());
    ok = ok && got >= 0;
    if (got > 0)
        std::fwrite(out.data(), 1, (size_t)got, f);
    // Needs the totals known only after the flush, and a LAME handle that is still open.
    if (lame_tag)
        lame_mp3_tags_fid(lame, f);
    lame_close(lame);
    bool closed = std::fclose(f) == 0;
    if (!ok)
        return "the LAME encoder failed on " + path;
    return closed ? "" : "cannot write " + path;
}
