// Sound synthesis and encoding.  Every tune is built as one period of a loop:
// notes that ring past the end of the period wrap round to its start, drones
// and slow swells complete whole cycles within it, and the filters and the
// reverb are run over the period twice so that their state at the end meets
// their state at the start.  The decoded file therefore loops without a
// seam.  All randomness comes from our seeded generator.
#include "audio.h"

#include "encode.h"
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const int RATE = 44100;
const double TAU = 6.283185307179586;

// ------------------------------------------------------------ loop buffer --
struct loop {
    int n;
    std::vector<float> l, r;
    explicit loop(int frames) : n(frames), l(frames, 0.0f), r(frames, 0.0f) {}
    // Adds a mono event at frame `at`, wrapping past the end of the period.
    void add(int at, const std::vector<float> &mono, double pan, double gain)
    {
        double gl = gain * std::cos((pan + 1) * 0.25 * 3.14159265), gr = gain * std::sin((pan + 1) * 0.25 * 3.14159265);
        for (size_t i = 0; i < mono.size(); i++) {
            int k = (int)((at + (long)i) % n);
            l[k] += (float)(mono[i] * gl);
            r[k] += (float)(mono[i] * gr);
        }
    }
};

double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A band-limited single-cycle wave: harmonic amplitudes amp[k] for harmonic k+1.
struct wavetable {
    std::vector<float> t;
    explicit wavetable(const std::vector<double> &amp) : t(4096)
    {
        double peak = 0;
        for (int i = 0; i < 4096; i++) {
            double v = 0;
            for (size_t k = 0; k < amp.size(); k++)
                v += amp[k] * std::sin(TAU * (k + 1) * i / 4096.0);
            t[i] = (float)v;
            peak = std::max(peak, std::fabs(v));
        }
        for (float &v : t)
            v = (float)(v / peak);
    }
    float at(double phase) const  // phase in cycles
    {
        double p = (phase - std::floor(phase)) * 4096.0;
        int i = (int)p;
        double f = p - i;
        return (float)(t[i & 4095] * (1 - f) + t[(i + 1) & 4095] * f);
    }
};

// ----------------------------------------------------------------- voices --
// A pad note: two slightly detuned wavetable voices under a slow swell.
std::vector<float> pad_note(const wavetable &w, double hz, double seconds, double attack, double release)
{
    int len = (int)((seconds + release) * RATE);
    std::vector<float> out(len);
    double p1 = 0, p2 = 0.37, d1 = hz * 1.0015 / RATE, d2 = hz * 0.9985 / RATE;
    for (int i = 0; i < len; i++) {
        double t = (double)i / RATE;
        double env = t < attack ? std::sin(0.5 * 3.14159265 * t / attack) : 1.0;
        if (t > seconds)
            env *= std::max(0.0, 1.0 - (t - seconds) / release);
        out[i] = (float)(env * env * 0.5 * (w.at(p1) + w.at(p2)));
        p1 += d1;
        p2 += d2;
    }
    return out;
}

// A plucked string (Karplus-Strong), bright or dull by `tone`.
std::vector<float> pluck(double hz, double seconds, double tone, rng &r)
{
    int len = (int)(seconds * RATE);
    int period = std::max(2, (int)std::lround(RATE / hz));
    std::vector<float> line(period);
    for (float &v : line)
        v = (float)(r.uniform() * 2 - 1);
    std::vector<float> out(len);
    float last = 0;
    int pos = 0;
    double decay = std::pow(0.001, 1.0 / (seconds * hz));  // -60 dB over the note
    for (int i = 0; i < len; i++) {
        float v = line[pos];
        int next = (pos + 1) % period;
        float avg = (float)((tone * v + (1 - tone) * 0.5 * (v + line[next])) * decay);
        line[pos] = avg;
        pos = next;
        last = 0.7f * last + 0.3f * v;
        out[i] = last;
        if (i > len - 2000)
            out[i] *= (float)((len - i) / 2000.0);
    }
    return out;
}

// A bell or music-box tine: inharmonic sine partials with their own decays.
std::vector<float> bell(double hz, double seconds, const std::vector<double> &ratios, double bright)
{
    int len = (int)(seconds * RATE);
    std::vector<float> out(len, 0.0f);
    for (size_t k = 0; k < ratios.size(); k++) {
        double f = hz * ratios[k];
        if (f > 16000)
            continue;
        double amp = std::pow(bright, (double)k) / (1 + k * 0.3);
        double tau = seconds / (1.0 + k * 1.5);
        double ph = 0, d = TAU * f / RATE;
        for (int i = 0; i < len; i++) {
            double t = (double)i / RATE;
            double env = std::exp(-t / tau) * std::min(1.0, t * 400.0);
            out[i] += (float)(amp * env * std::sin(ph));
            ph += d;
        }
    }
    for (int i = std::max(0, len - 1500); i < len; i++)
        out[i] *= (float)((len - i) / 1500.0);
    return out;
}

// A water drop in a cave: a short sine that glides upward, "plink".
std::vector<float> droplet(double hz, rng &r)
{
    int len = (int)(0.35 * RATE);
    std::vector<float> out(len);
    double ph = 0, glide = r.range(1.3, 1.8);
    for (int i = 0; i < len; i++) {
        double t = (double)i / RATE;
        double f = hz * (1 + (glide - 1) * (1 - std::exp(-t * 40)));
        ph += TAU * f / RATE;
        out[i] = (float)(std::sin(ph) * std::exp(-t * 14) * std::min(1.0, t * 800));
    }
    return out;
}

// ---------------------------------------------------------------- effects --
// A state-variable band-pass over a periodic signal, its centre swept by a
// slow sine that completes `cycles` whole turns per period.  Run twice so
// that the filter's state wraps with the loop.
void swept_bandpass(std::vector<float> &x, double lo_hz, double hi_hz, int cycles, double q, double phase0)
{
    int n = (int)x.size();
    std::vector<float> out(n);
    double low = 0, band = 0;
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < n; i++) {
            double s = 0.5 + 0.5 * std::sin(TAU * cycles * (double)i / n + phase0);
            double fc = lo_hz * std::pow(hi_hz / lo_hz, s);
            double f = 2 * std::sin(3.14159265 * fc / RATE);
            low += f * band;
            double high = x[i] - low - q * band;
            band += f * high;
            if (pass == 1)
                out[i] = (float)band;
        }
    x.swap(out);
}

// A small Schroeder-Moorer reverb (comb filters into all-passes) for one
// channel, run over the period twice so that its tail wraps round.
void reverb(std::vector<float> &x, double room, double damp, double wet, int spread)
{
    static const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int alls[4] = {556, 441, 341, 225};
    int n = (int)x.size();
    std::vector<std::vector<float>> cb(8), ab(4);
    std::vector<float> cstore(8, 0.0f);
    std::vector<int> ci(8, 0), ai(4, 0);
    for (int k = 0; k < 8; k++)
        cb[k].assign(combs[k] + spread, 0.0f);
    for (int k = 0; k < 4; k++)
        ab[k].assign(alls[k] + spread, 0.0f);
    std::vector<float> out(n);
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < n; i++) {
            float in = x[i] * 0.015f, acc = 0;
            for (int k = 0; k < 8; k++) {
                float y = cb[k][ci[k]];
                cstore[k] = (float)(y * (1 - damp) + cstore[k] * damp);
                cb[k][ci[k]] = in + (float)(cstore[k] * room);
                ci[k] = (ci[k] + 1) % (int)cb[k].size();
                acc += y;
            }
            for (int k = 0; k < 4; k++) {
                float b = ab[k][ai[k]];
                float o = -acc + b;
                ab[k][ai[k]] = acc + b * 0.5f;
                ai[k] = (ai[k] + 1) % (int)ab[k].size();
                acc = o;
            }
            if (pass == 1)
                out[i] = (float)(x[i] * (1 - wet * 0.5) + acc * wet * 3.0);
        }
    x.swap(out);
}

// ------------------------------------------------------------------- pcm --
std::vector<short> to_pcm(const loop &m, double peak_db)
{
    double peak = 1e-9;
    for (int i = 0; i < m.n; i++)
        peak = std::max(peak, (double)std::max(std::fabs(m.l[i]), std::fabs(m.r[i])));
    double g = std::pow(10.0, peak_db / 20.0) * 32767.0 / peak;
    std::vector<short> pcm((size_t)m.n * 2);
    for (int i = 0; i < m.n; i++) {
        pcm[2 * i] = (short)std::lround(std::max(-32767.0, std::min(32767.0, m.l[i] * g)));
        pcm[2 * i + 1] = (short)std::lround(std::max(-32767.0, std::min(32767.0, m.r[i] * g)));
    }
    return pcm;
}

// ------------------------------------------------------------------ tunes --
// What a tune is made of: a key, a chord progression for the pads, a drone,
// sparse notes of one kind, wind, and the space around them.
enum note_voice { VOICE_PLUCK, VOICE_BELL, VOICE_DROP, VOICE_MUSICBOX };

struct tune {
    const char *file;
    uint64_t seed;
    double bpm;
    int beats_per_bar, bars;
    int root;                           // MIDI note of the key
    std::vector<int> scale;             // semitones above the root
    std::vector<std::vector<int>> chords;  // pad chords, semitones above root, one per bars_per_chord
    int bars_per_chord;
    double drone_gain, pad_gain, note_gain, wind_gain;
    note_voice voice;
    double note_density;                // chance of a note on each half beat
    int note_low, note_high;            // MIDI range of the sparse notes
    std::vector<int> melody;            // optional fixed tune (scale steps, -99 rest), one per half beat
    double wind_lo, wind_hi;
    double room, damp, wet;
    double crackle;                     // clicks per second (the old record)
    double crickets;                    // chirps per second
};

loop render(const tune &t)
{
    double beat = 60.0 / t.bpm;
    double period = beat * t.beats_per_bar * t.bars;
    int n = (int)std::lround(period * RATE);
    loop m(n);
    rng r(t.seed);

    // Drone: root and fifth far down, whole cycles per period, breathing.
    wavetable drone_w({1.0, 0.5, 0.3, 0.12, 0.06});
    for (int k = 0; k < 2; k++) {
        double hz = midi_hz(t.root - 24 + (k ? 7 : 0));
        double cyc = std::round(hz * n / RATE);       // whole cycles in the loop
        double swell_cycles = 3 + k;
        for (int i = 0; i < n; i++) {
            double ph = cyc * (double)i / n;
            double sw = 0.65 + 0.35 * std::sin(TAU * swell_cycles * (double)i / n + k);
            float v = (float)(t.drone_gain * sw * drone_w.at(ph) * (k ? 0.6 : 1.0));
            m.l[i] += v;
            m.r[i] += v;
        }
    }

    // Pads: the chords, each swelling in and fading under the next.
    wavetable pad_w({1.0, 0.45, 0.3, 0.18, 0.1, 0.06, 0.03});
    double chord_len = beat * t.beats_per_bar * t.bars_per_chord;
    int chords = t.bars / t.bars_per_chord;
    for (int c = 0; c < chords; c++) {
        const std::vector<int> &ch = t.chords[c % t.chords.size()];
        for (size_t k = 0; k < ch.size(); k++) {
            double hz = midi_hz(t.root + ch[k]);
            std::vector<float> note = pad_note(pad_w, hz, chord_len, chord_len * 0.35, chord_len * 0.5);
            m.add((int)(c * chord_len * RATE), note, (k % 2 ? 0.35 : -0.35) * (k ? 1 : 0.3), t.pad_gain / ch.size());
        }
    }

    // Sparse notes: a fixed tune, or a wandering line on the scale.
    int halves = t.bars * t.beats_per_bar * 2;
    int step = (int)(t.scale.size() * 1.5);
    for (int hb = 0; hb < halves; hb++) {
        int midi;
        if (!t.melody.empty()) {
            int s = t.melody[hb % t.melody.size()];
            if (s == -99)
                continue;
            int oct = (s >= 0 ? s : s - (int)t.scale.size() + 1) / (int)t.scale.size();
            int idx = s - oct * (int)t.scale.size();
            midi = t.note_low + 12 * oct + t.scale[idx];
        } else {
            if (!r.chance(t.note_density))
                continue;
            step += r.below(5) - 2;
            int span = 0;
            while (t.note_low + 12 * (span / (int)t.scale.size() + 1) <= t.note_high)
                span += (int)t.scale.size();
            step = std::max(0, std::min(span - 1, step));
            midi = t.note_low + 12 * (step / (int)t.scale.size()) + t.scale[step % t.scale.size()];
        }
        double hz = midi_hz(midi);
        std::vector<float> note;
        switch (t.voice) {
        case VOICE_PLUCK: note = pluck(hz, 3.0, 0.15, r); break;
        case VOICE_BELL: note = bell(hz, 4.0, {1.0, 2.76, 5.4, 8.93}, 0.5); break;
        case VOICE_DROP: note = droplet(hz, r); break;
        case VOICE_MUSICBOX: note = bell(hz, 2.2, {1.0, 3.0, 5.9}, 0.35); break;
        }
        int at = (int)((hb * beat * 0.5 + r.range(0, 0.02)) * RATE);
        m.add(at, note, r.range(-0.6, 0.6), t.note_gain * r.range(0.7, 1.0));
    }

    // Wind: periodic noise through a slowly swept band-pass, per channel.
    if (t.wind_gain > 0)
        for (int ch = 0; ch < 2; ch++) {
            std::vector<float> w(n);
            for (float &v : w)
                v = (float)(r.uniform() * 2 - 1);
            swept_bandpass(w, t.wind_lo, t.wind_hi, 3 + ch, 0.25, ch * 2.0);
            std::vector<float> &dst = ch ? m.r : m.l;
            for (int i = 0; i < n; i++) {
                double gust = 0.55 + 0.45 * std::sin(TAU * (2 + ch) * (double)i / n + 1.3 * ch);
                dst[i] += (float)(w[i] * t.wind_gain * gust * gust);
            }
        }

    // Crackle of an old record, and crickets.
    for (int i = 0; i < (int)(t.crackle * period); i++) {
        std::vector<float> click(40);
        double a = r.range(0.2, 1.0);
        for (int k = 0; k < 40; k++)
            click[k] = (float)(a * (r.uniform() * 2 - 1) * std::exp(-k / 6.0));
        m.add(r.below(n), click, r.range(-0.3, 0.3), 0.05);
    }
    for (int i = 0; i < (int)(t.crickets * period); i++) {
        double hz = r.range(4200, 4800);
        int pulses = 3 + r.below(4);
        std::vector<float> chirp((size_t)(pulses * 0.045 * RATE));
        for (size_t k = 0; k < chirp.size(); k++) {
            double tt = (double)k / RATE, u = std::fmod(tt, 0.045) / 0.045;
            chirp[k] = (float)(std::sin(TAU * hz * tt) * std::sin(3.14159265 * u) * (u < 0.6 ? 1.0 : 0.0));
        }
        m.add(r.below(n), chirp, r.range(-0.8, 0.8), 0.02);
    }

    reverb(m.l, t.room, t.damp, t.wet, 0);
    reverb(m.r, t.room, t.damp, t.wet, 23);
    return m;
}

// Scales and chords, in semitones above the key.
const std::vector<int> MINOR{0, 2, 3, 5, 7, 8, 10};
const std::vector<int> DORIAN{0, 2, 3, 5, 7, 9, 10};
const std::vector<int> LYDIAN{0, 2, 4, 6, 7, 9, 11};
const std::vector<int> HARMONIC{0, 2, 3, 5, 7, 8, 11};

std::vector<tune> tunes()
{
    std::vector<tune> list;
    // The first cave: a deep drone, dark chords, water dropping in the dark.
    list.push_back({"lv1.mp3", 0x1001, 60, 4, 16, 50, MINOR,
                    {{0, 3, 7, 12}, {-4, 0, 3, 8}, {-7, -2, 3, 5}, {-5, -1, 2, 7}}, 4,
                    0.28, 0.22, 0.22, 0.05, VOICE_DROP, 0.16, 74, 98, {}, 300, 900, 0.88, 0.25, 0.55, 0, 0});
    // The woodland: wind in the leaves, a soft harp wandering, warm pads.
    list.push_back({"woodland.ogg", 0x2002, 66, 4, 18, 57, DORIAN,
                    {{0, 3, 7, 10}, {-2, 2, 5, 9}, {-4, 0, 3, 7}, {-5, -2, 2, 5}, {0, 3, 7, 14}, {-7, -3, 2, 5}}, 3,
                    0.16, 0.2, 0.3, 0.12, VOICE_PLUCK, 0.3, 57, 81, {}, 250, 1400, 0.82, 0.35, 0.4, 0, 0});
    // The village at night: a slow tune on a plucked string over a fifth,
    // crickets in the grass.
    list.push_back({"orva.ogg", 0x3003, 72, 4, 20, 52, MINOR,
                    {{0, 7, 12, 15}, {-4, 3, 8, 12}, {-2, 5, 10, 14}, {-5, 2, 7, 11}}, 5,
                    0.18, 0.16, 0.34, 0.04, VOICE_PLUCK, 0, 64, 88,
                    {0, -99, 2, -99, 4, -99, 3, 2, 1, -99, -99, -99, 0, -99, -99, -99,
                     4, -99, 5, -99, 6, -99, 5, 4, 3, -99, -99, -99, 2, -99, -99, -99,
                     7, -99, 6, -99, 4, -99, 5, -99, 3, -99, 2, 1, 0, -99, -99, -99,
                     2, -99, 1, -99, -1, -99, 0, -99, 0, -99, -99, -99, -99, -99, -99, -99},
                    400, 1800, 0.8, 0.4, 0.35, 0, 1.2});
    // Inside the house: an old record's music box, a waltz in a minor key
    // with a sharp seventh, crackle, an uneasy low drone.
    list.push_back({"lurking.ogg", 0x4004, 90, 3, 32, 48, HARMONIC,
                    {{0, 3, 7}, {-4, 0, 3}, {-7, -4, 0}, {-1, 2, 5}}, 8,
                    0.22, 0.14, 0.3, 0.0, VOICE_MUSICBOX, 0, 72, 96,
                    {0, -99, 2, 4, -99, 2, 7, -99, 6, 5, -99, 4, 3, -99, 4, 2, -99, -99,
                     0, -99, 2, 4, -99, 7, 8, -99, 7, 6, -99, 4, 6, -99, -99, -99, -99, -99,
                     4, -99, 3, 2, -99, 1, 0, -99, 1, 2, -99, 3, 4, -99, 3, 2, -99, -99,
                     -1, -99, 0, 2, -99, 4, 3, -99, 2, 1, -99, -1, 0, -99, -99, -99, -99, -99},
                    0, 0, 0.75, 0.5, 0.3, 6.0, 0});
    // The bright, cold place: glass bells high up, a shimmering pad, cold wind.
    list.push_back({"zimbe.ogg", 0x5005, 56, 4, 15, 64, LYDIAN,
                    {{0, 4, 7, 11, 14}, {2, 6, 9, 14}, {-1, 4, 7, 11}, {-3, 2, 6, 9}, {0, 7, 11, 18}}, 3,
                    0.1, 0.26, 0.26, 0.08, VOICE_BELL, 0.2, 76, 100, {}, 1500, 5000, 0.9, 0.2, 0.5, 0, 0});
    return list;
}

}  // namespace

bool make_glass(const std::string &dir)
{
    // A pane shattering: a sharp crack of noise, a cluster of high inharmonic
    // rings, and shards tinkling down for half a second.
    rng r(0x6006);
    int n = (int)(1.1 * RATE);
    std::vector<double> s(n, 0.0);
    double hp = 0, prev = 0;
    for (int i = 0; i < (int)(0.08 * RATE); i++) {
        double w = r.uniform() * 2 - 1;
        hp = 0.6 * (hp + w - prev);
        prev = w;
        s[i] += 0.9 * hp * std::exp(-i / (0.012 * RATE));
    }
    auto ring = [&](int at, double hz, double amp, double tau) {
        double ph = r.range(0, TAU);
        for (int i = at; i < n; i++) {
            double t = (double)(i - at) / RATE;
            double env = std::exp(-t / tau);
            if (env < 1e-4)
                break;
            s[i] += amp * env * std::sin(ph) * std::min(1.0, t * 2000);
            ph += TAU * hz / RATE;
        }
    };
    for (int k = 0; k < 28; k++)
        ring(r.below(300), r.range(2200, 9500), r.range(0.05, 0.18), r.range(0.04, 0.35));
    for (int k = 0; k < 22; k++) {
        int at = (int)(r.range(0.06, 0.75) * RATE);
        double hz = r.range(3000, 11000), amp = r.range(0.03, 0.12) * (1.0 - (double)at / n);
        ring(at, hz, amp, r.range(0.01, 0.06));
        ring(at, hz * r.range(1.4, 2.3), amp * 0.5, r.range(0.01, 0.04));
    }
    double peak = 1e-9;
    for (double v : s)
        peak = std::max(peak, std::fabs(v));
    std::vector<uint8_t> out;
    auto p16 = [&](uint32_t v) { out.push_back(v & 255); out.push_back((v >> 8) & 255); };
    auto p32 = [&](uint32_t v) { p16(v & 0xffff); p16(v >> 16); };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    p32(36 + n * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    p32(16);
    p16(1);
    p16(1);
    p32(RATE);
    p32(RATE * 2);
    p16(2);
    p16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    p32(n * 2);
    for (int i = 0; i < n; i++) {
        double fade = i > n - 2000 ? (n - i) / 2000.0 : 1.0;
        p16((uint16_t)(short)std::lround(s[i] / peak * 0.85 * 32767.0 * fade));
    }
    std::string path = dir + "/glass.wav";
    FILE *f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (f)
        ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

bool make_music(const std::string &dir)
{
    bool ok = true;
    int serial = 0x476c6f77;  // "Glow"
    for (const tune &t : tunes()) {
        loop m = render(t);
        std::vector<short> pcm = to_pcm(m, -3.0);
        std::string path = dir + "/" + t.file;
        std::string failed;
        // The tunes' settings: 128 kbit/s at LAME's quality 5, or Vorbis
        // quality 0.25 with a serial number of its own per file, fed 4096
        // frames at a time.
        if (path.size() > 4 && path.substr(path.size() - 4) == ".mp3")
            failed = encode_mp3(path, pcm, 2, RATE, 128, 5, true);
        else
            failed = encode_ogg(path, pcm, 2, RATE, {0.25f, serial++, t.file, 4096});
        if (!failed.empty()) {
            std::fprintf(stderr, "%s\n", failed.c_str());
            ok = false;
        }
    }
    return ok;
}
