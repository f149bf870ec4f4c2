// Music files made by the tests: the test tone, its OGG and MP3 encodings.
#include "music_fixtures.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

static short sample_of(double t, double hz)
{
    return static_cast<short>(std::lround(0.5 * 32767.0 * std::sin(2.0 * M_PI * hz * t)));
}

std::vector<short> make_tone(long frames, int rate, double left_hz, double right_hz)
{
    std::vector<short> pcm(static_cast<size_t>(frames) * 2);
    for (long i = 0; i < frames; i++) {
        double t = static_cast<double>(i) / rate;
        pcm[2 * i] = sample_of(t, left_hz);
        pcm[2 * i + 1] = sample_of(t, right_hz);
    }
    return pcm;
}

std::vector<short> make_mono_tone(long frames, int rate, double hz)
{
    std::vector<short> pcm(static_cast<size_t>(frames));
    for (long i = 0; i < frames; i++)
        pcm[i] = sample_of(static_cast<double>(i) / rate, hz);
    return pcm;
}

static void write_page(std::FILE *f, const ogg_page &page)
{
    std::fwrite(page.header, 1, page.header_len, f);
    std::fwrite(page.body, 1, page.body_len, f);
}

int write_test_ogg(const std::string &name, const std::vector<short> &pcm, int channels, int rate)
{
    std::FILE *f = std::fopen(name.c_str(), "wb");
    if (!f)
        return -1;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.6f) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return -1;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0)
        write_page(f, page);

    long frames = static_cast<long>(pcm.size()) / channels;
    const long chunk = 1024;
    for (long at = 0;; at += chunk) {
        long n = frames - at < chunk ? frames - at : chunk;
        if (n > 0) {
            float **buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; i++)
                for (int c = 0; c < channels; c++)
                    buffer[c][i] = pcm[(at + i) * channels + c] / 32768.0f;
        } else {
            n = 0;
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));  // 0 marks the end
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0)
                    write_page(f, page);
            }
        }
        if (n == 0)
            break;
    }
    while (ogg_stream_flush(&os, &page) != 0)
        write_page(f, page);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0 ? 0 : -1;
}

int write_test_mp3(const std::string &name, const std::vector<short> &pcm, int channels, int rate, int with_tag)
{
    lame_global_flags *lame = lame_init();
    if (!lame)
        return -1;
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, 192);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, with_tag);  // the tag carries the delay and padding
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return -1;
    }
    std::FILE *f = std::fopen(name.c_str(), "w+b");
    if (!f) {
        lame_close(lame);
        return -1;
    }
    int frames = static_cast<int>(pcm.size()) / channels;
    std::vector<unsigned char> out(static_cast<size_t>(1.25 * frames + 7200) + 16384);
    int n;
    if (channels == 1)
        n = lame_encode_buffer(lame, pcm.data(), pcm.data(), frames, out.data(), static_cast<int>(out.size()));
    else
        n = lame_encode_buffer_interleaved(lame, const_cast<short *>(pcm.data()), frames, out.data(),
                                           static_cast<int>(out.size()));
    int ok = n >= 0;
    if (n > 0)
        std::fwrite(out.data(), 1, n, f);
    n = lame_encode_flush(lame, out.data(), static_cast<int>(out.size()));
    ok = ok && n >= 0;
    if (n > 0)
        std::fwrite(out.data(), 1, n, f);
    // Without the LAME tag the decoder cannot cut the encoder's delay and
    // padding, and the music would not loop seamlessly.
    if (with_tag)
        lame_mp3_tags_fid(lame, f);
    lame_close(lame);
    return (std::fclose(f) == 0 && ok) ? 0 : -1;
}

int write_bytes(const std::string &name, const std::string &bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.good() ? 0 : -1;
}

std::string read_bytes(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string make_temp_dir(const char *prefix)
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        return std::string();
    return std::string(buf.data());
}
