// gen_sounds OUT_DIR: synthesises every sound of the game into OUT_DIR.
//
// Effects, loops and music are built from plain arithmetic: Karplus-Strong
// plucked strings (a guzheng-like lead), additive bells, filtered noise, a soft
// pad and light percussion. Everything is 16-bit mono PCM at 44100 Hz. The
// output is the same bytes on every run: fixed seeds, our own random generator,
// no clock. Loops are rendered circularly (note tails and reverb wrap around to
// the start), so their last sample joins their first without a click.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr double TAU = 6.283185307179586476925286766559;

using Buffer = std::vector<double>;

long samples(double seconds) { return std::lround(seconds * RATE); }

// SplitMix64: tiny, fast and the same everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    double bipolar() { return 2.0 * uniform() - 1.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t state_;
};

// One period of a waveform, read with linear interpolation; phase in cycles.
class Wavetable {
public:
    static constexpr int SIZE = 4096;
    explicit Wavetable(int partials) {
        for (int i = 0; i <= SIZE; ++i) {
            double v = 0.0;
            for (int k = 1; k <= partials; ++k) v += std::sin(TAU * k * i / SIZE) / k;
            table_[i] = partials == 1 ? v : v * 0.55;
        }
    }
    inline double at(double phase) const {
        double p = (phase - std::floor(phase)) * SIZE;
        int i = static_cast<int>(p);
        double f = p - i;
        return table_[i] + f * (table_[i + 1] - table_[i]);
    }

private:
    std::array<double, SIZE + 1> table_{};
};

const Wavetable SINE_TABLE(1);
const Wavetable SAW_TABLE(14);
const Wavetable& saw_table() { return SAW_TABLE; }
inline double sine(double phase) { return SINE_TABLE.at(phase); }

double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// ---------------------------------------------------------------- filters

struct OnePole {
    explicit OnePole(double cutoff_hz) : a(1.0 - std::exp(-TAU * cutoff_hz / RATE)) {}
    double lowpass(double x) { return z += a * (x - z); }
    double highpass(double x) { return x - lowpass(x); }
    double a;
    double z = 0.0;
};

// RBJ cookbook biquads.
struct Biquad {
    static Biquad lowpass(double hz, double q) { return make(hz, q, 0); }
    static Biquad highpass(double hz, double q) { return make(hz, q, 1); }
    static Biquad bandpass(double hz, double q) { return make(hz, q, 2); }

    double process(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    // Moves the centre of a band-pass without resetting its state.
    void retune(double hz, double q, int kind) {
        Biquad f = make(hz, q, kind);
        b0 = f.b0, b1 = f.b1, b2 = f.b2, a1 = f.a1, a2 = f.a2;
    }

    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

private:
    static Biquad make(double hz, double q, int kind) {
        double w = TAU * std::clamp(hz, 10.0, RATE * 0.45) / RATE;
        double alpha = std::sin(w) / (2.0 * q);
        double c = std::cos(w);
        double a0 = 1.0 + alpha;
        Biquad f;
        if (kind == 0) {
            f.b0 = (1 - c) / 2, f.b1 = 1 - c, f.b2 = (1 - c) / 2;
        } else if (kind == 1) {
            f.b0 = (1 + c) / 2, f.b1 = -(1 + c), f.b2 = (1 + c) / 2;
        } else {
            f.b0 = alpha, f.b1 = 0, f.b2 = -alpha;
        }
        f.b0 /= a0, f.b1 /= a0, f.b2 /= a0;
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
};

// ---------------------------------------------------------------- buffers

void add_at(Buffer& into, const Buffer& src, double at_seconds, double gain) {
    long start = samples(at_seconds);
    for (std::size_t i = 0; i < src.size(); ++i) {
        long j = start + static_cast<long>(i);
        if (j >= 0 && j < static_cast<long>(into.size())) into[j] += gain * src[i];
    }
}

// For loops: what runs past the end comes in again at the start.
void add_wrapped(Buffer& into, const Buffer& src, long start, double gain) {
    long n = static_cast<long>(into.size());
    long j = start % n;
    if (j < 0) j += n;
    for (double v : src) {
        into[j] += gain * v;
        if (++j == n) j = 0;
    }
}

// Linear ramps at both ends, so a one-shot starts and stops at zero.
void ramp_ends(Buffer& b, double in_seconds, double out_seconds) {
    long n = static_cast<long>(b.size());
    long in = std::min(n, samples(in_seconds));
    long out = std::min(n, samples(out_seconds));
    for (long i = 0; i < in; ++i) b[i] *= static_cast<double>(i) / in;
    for (long i = 0; i < out; ++i) b[n - 1 - i] *= static_cast<double>(i) / out;
}

double peak(const Buffer& b) {
    double p = 0.0;
    for (double v : b) p = std::max(p, std::abs(v));
    return p;
}

void normalise(Buffer& b, double peak_db) {
    double p = peak(b);
    if (p <= 0.0) return;
    double g = std::pow(10.0, peak_db / 20.0) / p;
    for (double& v : b) v *= g;
}

// Each effect sits this much below the peak it was voiced at: alone it peaks with the
// music and the ambience under full scale, and the sound service lowers effects that
// sound together (a payment is serve, cash and coin at once).
constexpr double EFFECT_HEADROOM_DB = 5.5;

void normalise_effect(Buffer& b, double peak_db) { normalise(b, peak_db - EFFECT_HEADROOM_DB); }

double rms(const Buffer& b) {
    double e = 0.0;
    for (double v : b) e += v * v;
    return b.empty() ? 0.0 : std::sqrt(e / static_cast<double>(b.size()));
}

// Scales a layer to a loudness, so layers mix in chosen proportions.
void set_rms(Buffer& b, double db) {
    double r = rms(b);
    if (r <= 0.0) return;
    double g = std::pow(10.0, db / 20.0) / r;
    for (double& v : b) v *= g;
}

void mix_into(Buffer& into, const Buffer& layer) {
    for (std::size_t i = 0; i < into.size() && i < layer.size(); ++i) into[i] += layer[i];
}

void remove_mean(Buffer& b) {
    if (b.empty()) return;
    double m = 0.0;
    for (double v : b) m += v;
    m /= static_cast<double>(b.size());
    for (double& v : b) v -= m;
}

// A seamless loop from a continuous texture: render length + overlap, then
// cross-fade the overlap (equal power) into the start.
Buffer seamless(long length, long overlap, const std::function<void(Buffer&)>& render) {
    Buffer raw(length + overlap, 0.0);
    render(raw);
    Buffer out(raw.begin(), raw.begin() + length);
    for (long i = 0; i < overlap; ++i) {
        double t = (i + 0.5) / overlap;
        out[i] = raw[i] * std::sin(t * TAU / 4) + raw[length + i] * std::cos(t * TAU / 4);
    }
    return out;
}

// ---------------------------------------------------------------- voices

// Karplus-Strong string. slide: semitones below the note that the pitch starts
// from and glides up (a pressed guzheng string); vibrato: semitones of wobble
// that grows on held notes.
struct Pluck {
    double brightness = 0.8;  // 0 dull .. 1 bright
    double decay = 2.0;       // seconds to -60 dB
    double slide = 0.0;
    double vibrato = 0.0;
    double position = 0.13;   // where the string is plucked, 0..0.5
};

Buffer pluck(double hz, double seconds, const Pluck& st, Rng& rng) {
    long n = samples(seconds);
    Buffer y(n, 0.0);
    double start_hz = hz * std::pow(2.0, -st.slide / 12.0);
    long period = std::max<long>(2, std::lround(RATE / start_hz));

    Buffer noise(period);
    // a duller string is plucked with a softer noise burst
    OnePole soften1(600.0 + 12000.0 * st.brightness * st.brightness), soften2(soften1);
    for (double& v : noise) v = soften2.lowpass(soften1.lowpass(rng.bipolar()));
    remove_mean(noise);
    long comb = std::max<long>(1, std::lround(period * st.position));
    Buffer exc(period);
    for (long i = 0; i < period; ++i) exc[i] = noise[i] - (i >= comb ? noise[i - comb] : 0.0);

    double s = 0.5 + 0.45 * st.brightness;  // loop filter: weight of the newer sample
    double g = std::pow(10.0, -3.0 / (st.decay * hz));
    auto read = [&](double pos) {
        if (pos < 0.0) return 0.0;
        long k = static_cast<long>(pos);
        double f = pos - k;
        return y[k] + f * (y[k + 1] - y[k]);
    };
    bool bends = st.slide > 0.0 || st.vibrato > 0.0;
    double delay = RATE / hz - (1.0 - s);
    for (long i = 0; i < n; ++i) {
        if (bends) {
            double t = static_cast<double>(i) / RATE;
            double semis = 0.0;
            if (st.slide > 0.0) {
                double k = std::min(1.0, t / 0.14);
                semis -= st.slide * (1.0 - k * k * (3.0 - 2.0 * k));
            }
            if (st.vibrato > 0.0 && t > 0.3) semis += st.vibrato * std::min(1.0, (t - 0.3) / 0.5) * sine(5.2 * t);
            delay = RATE / (hz * std::pow(2.0, semis / 12.0)) - (1.0 - s);
        }
        double pos = static_cast<double>(i) - delay;
        double fb = g * (s * read(pos) + (1.0 - s) * read(pos - 1.0));
        y[i] = (i < period ? exc[i] : 0.0) + fb;
    }
    ramp_ends(y, 0.0005, 0.03);
    return y;
}

struct Partial {
    double ratio;
    double amp;
    double tau;  // seconds for the partial to fall to 1/e
};

// Additive bell or metal: inharmonic partials, each with its own decay.
// glide: the relative pitch change over the first second (a gong sags).
Buffer bell(double hz, double seconds, std::initializer_list<Partial> partials, double glide = 0.0) {
    long n = samples(seconds);
    Buffer y(n, 0.0);
    for (const Partial& p : partials) {
        double f = hz * p.ratio;
        if (f >= RATE * 0.45) continue;
        double env = p.amp;
        double k = std::exp(-1.0 / (p.tau * RATE));
        double phase = 0.0;
        for (long i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / RATE;
            double bend = glide != 0.0 ? 1.0 + glide * std::min(1.0, t) : 1.0;
            phase += f * bend / RATE;
            y[i] += env * sine(phase);
            env *= k;
        }
    }
    ramp_ends(y, 0.001, std::max(0.02, 0.3 * seconds));  // tails fade, never stop short
    return y;
}

Buffer chime(double hz, double seconds, double length_scale = 1.0) {
    double s = length_scale;
    return bell(hz, seconds,
                {{1.0, 1.0, 0.9 * s}, {2.0, 0.35, 0.5 * s}, {2.76, 0.25, 0.35 * s}, {4.07, 0.1, 0.2 * s},
                 {5.4, 0.05, 0.12 * s}});
}

// Soft pad: two detuned band-limited saws and a sub sine under a low-pass.
Buffer render_pad(double hz, double seconds, double attack, double release, double cutoff) {
    long n = samples(seconds);
    Buffer y(n, 0.0);
    OnePole lp1(cutoff), lp2(cutoff);
    double pa = 0.0, pb = 0.25, ps = 0.0;
    double fa = hz * std::pow(2.0, 5.0 / 1200.0), fb = hz * std::pow(2.0, -5.0 / 1200.0);
    long rel = samples(release);
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        pa += fa / RATE, pb += fb / RATE, ps += 0.5 * hz / RATE;
        double v = saw_table().at(pa) + saw_table().at(pb) + 0.6 * sine(ps);
        v = lp2.lowpass(lp1.lowpass(v));
        double a = std::min(1.0, t / attack);
        double env = a * a * (3.0 - 2.0 * a);
        long left = n - i;
        if (left < rel) env *= static_cast<double>(left) / rel;
        y[i] = v * env * (1.0 + 0.06 * sine(0.33 * t));
    }
    return y;
}

// Chords come back bar after bar: render each pad note once.
const Buffer& pad(double hz, double seconds, double attack, double release, double cutoff) {
    static std::map<std::array<double, 5>, Buffer> made;
    std::array<double, 5> key{hz, seconds, attack, release, cutoff};
    auto it = made.find(key);
    if (it == made.end()) it = made.emplace(key, render_pad(hz, seconds, attack, release, cutoff)).first;
    return it->second;
}

// Filtered-noise hit with an exponential decay; the shape of many effects.
Buffer noise_hit(double seconds, double attack, double tau, Biquad filter, Rng& rng) {
    long n = samples(seconds);
    Buffer y(n);
    long a = std::max<long>(1, samples(attack));
    for (long i = 0; i < n; ++i) {
        double env = i < a ? static_cast<double>(i) / a : std::exp(-static_cast<double>(i - a) / (tau * RATE));
        y[i] = filter.process(rng.bipolar()) * env;
    }
    return y;
}

// A sine whose pitch falls exponentially from hz_from to hz_to: drums, thumps.
Buffer thump(double hz_from, double hz_to, double sweep_tau, double tau, double seconds) {
    long n = samples(seconds);
    Buffer y(n);
    double phase = 0.0;
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double f = hz_to + (hz_from - hz_to) * std::exp(-t / sweep_tau);
        phase += f / RATE;
        double attack = std::min(1.0, t / 0.0015);
        y[i] = sine(phase) * attack * std::exp(-t / tau);
    }
    return y;
}

Buffer woodblock(double hz, Rng& rng, double tau = 0.03) {
    Buffer y = thump(hz * 1.08, hz, 0.004, tau, 0.15);
    add_at(y, noise_hit(0.03, 0.0003, 0.004, Biquad::bandpass(hz * 2.3, 3.0), rng), 0.0, 0.5);
    ramp_ends(y, 0.0005, 0.01);
    return y;
}

Buffer shaker(Rng& rng) {
    Buffer y = noise_hit(0.08, 0.004, 0.016, Biquad::bandpass(7000.0, 1.2), rng);
    ramp_ends(y, 0.0, 0.01);
    return y;
}

Buffer hand_drum(Rng& rng) {
    Buffer y = thump(210.0, 120.0, 0.02, 0.09, 0.35);
    add_at(y, noise_hit(0.05, 0.0005, 0.012, Biquad::bandpass(1100.0, 1.5), rng), 0.0, 0.35);
    ramp_ends(y, 0.0, 0.02);
    return y;
}

Buffer taiko(Rng& rng) {
    Buffer y = thump(95.0, 48.0, 0.05, 0.38, 1.3);
    add_at(y, noise_hit(0.2, 0.001, 0.03, Biquad::lowpass(700.0, 0.8), rng), 0.0, 0.5);
    for (double& v : y) v = std::tanh(1.6 * v) / std::tanh(1.6);
    ramp_ends(y, 0.0, 0.05);
    return y;
}

// A filter over a loop: a first pass settles its state on the end of the
// loop, the second is kept, so the start follows on from the end.
void filter_loop(Buffer& x, Biquad f) {
    for (double v : x) f.process(v);
    for (double& v : x) v = f.process(v);
}

// Freeverb-style room on a loop: the input runs twice and the second pass is
// kept, so the tail of the end rings on into the start.
void reverb_loop(Buffer& x, double room, double damp, double wet) {
    static constexpr int COMBS[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr int ALLPASSES[] = {556, 441, 341, 225};
    struct Line {
        std::vector<double> buf;
        std::size_t i = 0;
        double store = 0.0;
    };
    std::vector<Line> combs, alls;
    for (int d : COMBS) combs.push_back({std::vector<double>(d, 0.0)});
    for (int d : ALLPASSES) alls.push_back({std::vector<double>(d, 0.0)});
    std::size_t n = x.size();
    Buffer out(n);
    for (std::size_t k = 0; k < 2 * n; ++k) {
        double in = x[k % n] * 0.02;
        double sum = 0.0;
        for (Line& c : combs) {
            double y = c.buf[c.i];
            c.store = y * (1.0 - damp) + c.store * damp;
            c.buf[c.i] = in + c.store * room;
            if (++c.i == c.buf.size()) c.i = 0;
            sum += y;
        }
        for (Line& a : alls) {
            double b = a.buf[a.i];
            a.buf[a.i] = sum + b * 0.5;
            if (++a.i == a.buf.size()) a.i = 0;
            sum = b - sum;
        }
        if (k >= n) out[k - n] = sum;
    }
    for (std::size_t i = 0; i < n; ++i) x[i] += wet * out[i];
}

// ---------------------------------------------------------------- notation

// A tune as text: "A5:1 F#5:.5 r:1 | E5~:2" — note name with octave, or "r"
// for a rest, then its length in beats; "~" slides into the note from a whole
// tone below. Bars are separated by "|" and must each hold four beats.
struct Note {
    double beat;
    double beats;
    int midi;
    bool slide;
};

int note_midi(std::string_view name) {
    static constexpr int STEPS[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int m = STEPS[name[0] - 'A'];
    std::size_t i = 1;
    if (i < name.size() && name[i] == '#') m += 1, ++i;
    else if (i < name.size() && name[i] == 'b') m -= 1, ++i;
    int octave = name[i] - '0';
    return 12 * (octave + 1) + m;
}

std::vector<Note> parse_tune(std::string_view text) {
    std::vector<Note> notes;
    double beat = 0.0;
    double bar_start = 0.0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        if (pos >= text.size()) break;
        std::size_t end = text.find(' ', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view token = text.substr(pos, end - pos);
        pos = end;
        if (token == "|") {
            if (beat - bar_start != 4.0) std::fprintf(stderr, "gen_sounds: bar at beat %g is not 4 beats\n", bar_start);
            bar_start = beat;
            continue;
        }
        std::size_t colon = token.find(':');
        std::string_view name = token.substr(0, colon);
        double length = std::stod(std::string(token.substr(colon + 1)));
        if (name != "r") {
            bool slide = name.back() == '~';
            if (slide) name.remove_suffix(1);
            notes.push_back({beat, length, note_midi(name), slide});
        }
        beat += length;
    }
    return notes;
}

// A piece of music as one circular buffer of whole bars.
class Song {
public:
    Song(int beat_samples, int bars) : beat_(beat_samples), mix_(static_cast<std::size_t>(beat_samples) * 4 * bars, 0.0) {}
    double beat_seconds() const { return static_cast<double>(beat_) / RATE; }
    void place(const Buffer& sound, double beat, double gain) {
        add_wrapped(mix_, sound, std::lround(beat * beat_), gain);
    }
    Buffer& mix() { return mix_; }

private:
    long beat_;
    Buffer mix_;
};

// A guzheng line: long notes get vibrato, "~" notes slide in.
void play_tune(Song& song, std::string_view tune, double transpose, double gain, Pluck style, Rng& rng) {
    for (const Note& n : parse_tune(tune)) {
        Pluck st = style;
        double held = n.beats * song.beat_seconds();
        st.slide = n.slide ? 2.0 : 0.0;
        st.vibrato = held >= 1.0 ? 0.18 : 0.0;
        double ring = std::min(st.decay * 0.8, held + 1.6);
        song.place(pluck(midi_hz(n.midi + transpose), ring, st, rng), n.beat, gain);
    }
}

// ---------------------------------------------------------------- effects

Buffer sfx_click(Rng& rng) {
    Buffer y = thump(2600.0, 2300.0, 0.003, 0.006, 0.06);
    add_at(y, noise_hit(0.02, 0.0002, 0.002, Biquad::bandpass(4000.0, 2.0), rng), 0.0, 0.4);
    ramp_ends(y, 0.0005, 0.01);
    normalise_effect(y, -6.0);
    return y;
}

Buffer sfx_coin(Rng&) {
    auto ring = [](double hz) {
        return bell(hz, 0.5, {{1.0, 1.0, 0.22}, {2.41, 0.35, 0.1}, {4.1, 0.18, 0.05}});
    };
    Buffer y(samples(0.6), 0.0);
    add_at(y, ring(midi_hz(95)), 0.0, 0.8);   // B6
    add_at(y, ring(midi_hz(100)), 0.075, 1.0);  // E7
    normalise_effect(y, -3.0);
    return y;
}

Buffer sfx_success(Rng& rng) {
    Buffer y(samples(0.95), 0.0);
    const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    Pluck st{.brightness = 0.9, .decay = 0.9};
    for (int i = 0; i < 4; ++i) add_at(y, pluck(midi_hz(notes[i]), 0.7, st, rng), 0.075 * i, 1.0);
    add_at(y, chime(midi_hz(96), 0.6, 0.4), 0.225, 0.25);
    ramp_ends(y, 0.001, 0.05);
    normalise_effect(y, -3.0);
    return y;
}

Buffer sfx_error(Rng&) {
    Buffer y(samples(0.45), 0.0);
    auto buzz = [](double seconds) {
        long n = samples(seconds);
        Buffer b(n);
        OnePole lp1(900.0), lp2(900.0);
        double pa = 0.0, pb = 0.0;
        for (long i = 0; i < n; ++i) {
            pa += 98.0 / RATE, pb += 104.0 / RATE;
            double v = saw_table().at(pa) + saw_table().at(pb);
            b[i] = lp2.lowpass(lp1.lowpass(std::tanh(2.5 * v)));
        }
        ramp_ends(b, 0.006, 0.025);
        return b;
    };
    add_at(y, buzz(0.16), 0.0, 1.0);
    add_at(y, buzz(0.2), 0.22, 1.0);
    normalise_effect(y, -7.5);  // a dense buzz: as loud as the others at a lower peak
    return y;
}

Buffer sfx_knife_chop(Rng& rng) {
    Buffer y = thump(170.0, 70.0, 0.012, 0.035, 0.17);
    add_at(y, noise_hit(0.06, 0.0003, 0.012, Biquad::bandpass(850.0, 3.0), rng), 0.0, 0.9);
    add_at(y, noise_hit(0.01, 0.0001, 0.0015, Biquad::highpass(5000.0, 0.7), rng), 0.0, 0.25);
    ramp_ends(y, 0.0005, 0.03);
    normalise_effect(y, -3.0);
    return y;
}

Buffer sfx_wok(Rng& rng) {
    long n = samples(0.75);
    Buffer y(n, 0.0);
    Biquad hp = Biquad::highpass(2500.0, 0.7), lp = Biquad::lowpass(10000.0, 0.7);
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double env = std::min(1.0, t / 0.015) * (0.75 * std::exp(-t / 0.14) + 0.25 * std::exp(-t / 0.4));
        y[i] = lp.process(hp.process(rng.bipolar())) * env;
    }
    // fat spitting in the oil
    for (int k = 0; k < 70; ++k) {
        double at = 0.45 * rng.uniform() * rng.uniform();
        Buffer pop = noise_hit(0.006, 0.0002, 0.0012, Biquad::bandpass(rng.range(3000, 7000), 2.0), rng);
        add_at(y, pop, at, rng.range(0.5, 1.6));
    }
    // the ladle against the wok
    add_at(y, bell(310.0, 0.5, {{1.0, 1.0, 0.12}, {2.31, 0.6, 0.08}, {3.9, 0.4, 0.05}, {5.6, 0.2, 0.03}}), 0.0, 0.25);
    ramp_ends(y, 0.001, 0.08);
    normalise_effect(y, -3.0);
    return y;
}

Buffer clink(double scale) {
    return bell(2150.0 * scale, 0.3,
                {{1.0, 1.0, 0.12}, {1.595, 0.7, 0.08}, {2.38, 0.5, 0.055}, {3.16, 0.3, 0.035}});
}

Buffer sfx_plate(Rng& rng) {
    Buffer y(samples(0.42), 0.0);
    add_at(y, noise_hit(0.05, 0.0005, 0.01, Biquad::lowpass(600.0, 0.7), rng), 0.0, 1.2);
    add_at(y, clink(1.0), 0.0, 1.0);
    add_at(y, clink(1.03), 0.045, 0.45);  // a small bounce
    ramp_ends(y, 0.001, 0.04);
    normalise_effect(y, -4.0);
    return y;
}

Buffer sfx_serve(Rng& rng) {
    long n = samples(0.7);
    Buffer y(n, 0.0);
    Biquad sweep = Biquad::bandpass(600.0, 1.2);
    long whoosh = samples(0.16);
    for (long i = 0; i < whoosh; ++i) {
        double t = static_cast<double>(i) / whoosh;
        sweep.retune(600.0 + 1400.0 * t, 1.2, 2);
        y[i] = sweep.process(rng.bipolar()) * std::sin(t * TAU / 2) * 0.6;
    }
    add_at(y, clink(0.9), 0.12, 0.45);
    add_at(y, chime(midi_hz(79), 0.5, 0.45), 0.16, 0.6);  // G5
    add_at(y, chime(midi_hz(86), 0.45, 0.45), 0.25, 0.5);  // D6
    ramp_ends(y, 0.002, 0.06);
    normalise_effect(y, -4.0);
    return y;
}

Buffer sfx_door_bell(Rng&) {
    Buffer y(samples(1.75), 0.0);
    add_at(y, chime(midi_hz(88), 1.3), 0.0, 1.0);   // E6
    add_at(y, chime(midi_hz(84), 1.3), 0.42, 1.0);  // C6
    ramp_ends(y, 0.001, 0.12);
    normalise_effect(y, -3.0);
    return y;
}

// A grumbled "hmph": a falling voice through vowel formants.
Buffer sfx_customer_angry(Rng& rng) {
    long n = samples(0.62);
    Buffer y(n, 0.0);
    Biquad f1 = Biquad::bandpass(600.0, 5.0), f2 = Biquad::bandpass(1150.0, 6.0), f3 = Biquad::bandpass(2450.0, 8.0);
    OnePole breath(3000.0);
    double phase = 0.0;
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        double hz = 170.0 - 55.0 * std::min(1.0, t / 0.5) + 3.0 * sine(7.0 * t);
        phase += hz / RATE;
        double source = saw_table().at(phase) + 0.15 * breath.lowpass(rng.bipolar());
        // two syllables: "hm" then a longer "phh"
        double e1 = t < 0.2 ? std::sin(std::min(1.0, t / 0.2) * TAU / 2) : 0.0;
        double e2 = t > 0.2 && t < 0.6 ? std::pow(std::sin((t - 0.2) / 0.4 * TAU / 2), 1.5) : 0.0;
        double env = 0.8 * e1 + e2;
        y[i] = (f1.process(source) + 0.6 * f2.process(source) + 0.25 * f3.process(source)) * env;
    }
    ramp_ends(y, 0.003, 0.03);
    normalise_effect(y, -4.0);
    return y;
}

Buffer sfx_cash(Rng& rng) {
    Buffer y(samples(0.95), 0.0);
    add_at(y, noise_hit(0.05, 0.0003, 0.008, Biquad::lowpass(2200.0, 0.8), rng), 0.0, 1.0);
    add_at(y, thump(160.0, 110.0, 0.01, 0.03, 0.12), 0.0, 0.6);
    for (int k = 0; k < 6; ++k) {  // the drawer rattles open
        double at = 0.04 + 0.025 * k + 0.008 * rng.uniform();
        add_at(y, noise_hit(0.012, 0.0002, 0.002, Biquad::bandpass(rng.range(2500, 4500), 3.0), rng), at, 0.35);
    }
    auto ring = [](double hz) { return bell(hz, 0.8, {{1.0, 1.0, 0.32}, {2.0, 0.4, 0.18}, {2.92, 0.3, 0.1}}); };
    add_at(y, ring(midi_hz(96)), 0.1, 0.7);   // C7
    add_at(y, ring(midi_hz(100)), 0.1, 0.55);  // E7
    ramp_ends(y, 0.0005, 0.08);
    normalise_effect(y, -3.0);
    return y;
}

Buffer sfx_card_flip(Rng& rng) {
    long n = samples(0.28);
    Buffer y(n, 0.0);
    Biquad sweep = Biquad::bandpass(800.0, 1.5);
    long swish = samples(0.13);
    for (long i = 0; i < swish; ++i) {
        double t = static_cast<double>(i) / swish;
        sweep.retune(800.0 + 2700.0 * t * t, 1.5, 2);
        y[i] = sweep.process(rng.bipolar()) * std::pow(std::sin(t * TAU / 2), 2.0);
    }
    add_at(y, noise_hit(0.04, 0.0003, 0.006, Biquad::lowpass(1800.0, 0.8), rng), 0.13, 1.1);
    add_at(y, thump(1500.0, 1400.0, 0.01, 0.008, 0.04), 0.13, 0.3);
    ramp_ends(y, 0.002, 0.03);
    normalise_effect(y, -5.0);
    return y;
}

// Brass-like note: saw through a low-pass that opens with the attack.
Buffer horn(double hz, double seconds) {
    long n = samples(seconds);
    Buffer y(n);
    double pa = 0.0, pb = 0.5;
    OnePole lp(800.0);
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / RATE;
        lp.a = 1.0 - std::exp(-TAU * (700.0 + 3200.0 * std::exp(-t / 0.15)) / RATE);
        pa += hz * 1.003 / RATE, pb += hz * 0.997 / RATE;
        double v = lp.lowpass(saw_table().at(pa) + saw_table().at(pb));
        y[i] = v * std::min(1.0, t / 0.012);
    }
    ramp_ends(y, 0.0, std::min(0.08, seconds / 3));
    return y;
}

Buffer sfx_levelup(Rng& rng) {
    Buffer y(samples(1.75), 0.0);
    const int run[] = {72, 74, 76, 79, 81};  // C5 D5 E5 G5 A5: up the pentatonic scale
    Pluck st{.brightness = 0.9, .decay = 1.2};
    for (int i = 0; i < 5; ++i) {
        add_at(y, horn(midi_hz(run[i]), 0.16), 0.07 * i, 0.45);
        add_at(y, pluck(midi_hz(run[i] + 12), 0.5, st, rng), 0.07 * i, 0.5);
    }
    for (int note : {72, 76, 79, 84}) add_at(y, horn(midi_hz(note), 1.25), 0.35, 0.3);  // the C chord
    add_at(y, chime(midi_hz(96), 1.2, 0.8), 0.35, 0.25);
    add_at(y, chime(midi_hz(91), 1.2, 0.8), 0.45, 0.2);
    ramp_ends(y, 0.001, 0.15);
    normalise_effect(y, -2.0);
    return y;
}

Buffer sfx_closing(Rng& rng) {
    Buffer y(samples(2.5), 0.0);
    Buffer gong = bell(280.0, 2.4,
                       {{1.0, 1.0, 1.3}, {1.52, 0.6, 0.9}, {2.14, 0.45, 0.6}, {2.71, 0.3, 0.45}, {3.33, 0.2, 0.3},
                        {4.2, 0.12, 0.2}},
                       -0.03);
    add_at(y, gong, 0.0, 0.7);
    const int fall[] = {79, 76, 74, 72};  // G5 E5 D5 C5
    Pluck st{.brightness = 0.75, .decay = 2.2};
    for (int i = 0; i < 4; ++i) add_at(y, pluck(midi_hz(fall[i]), i == 3 ? 1.4 : 0.9, st, rng), 0.3 + 0.25 * i, 0.6);
    ramp_ends(y, 0.001, 0.3);
    normalise_effect(y, -3.0);
    return y;
}

// ---------------------------------------------------------------- loops

Buffer loop_sizzle(Rng& rng) {
    const long length = samples(4.0);
    Buffer y = seamless(length, samples(0.5), [&](Buffer& b) {
        Biquad hp = Biquad::highpass(1200.0, 0.7), lp = Biquad::lowpass(9000.0, 0.7);
        OnePole wobble(3.0);
        for (double& v : b) v = lp.process(hp.process(rng.bipolar())) * (0.8 + 2.5 * wobble.lowpass(rng.bipolar()));
    });
    for (int k = 0; k < 240; ++k) {  // crackles: many small, a few big
        double a = rng.uniform();
        Buffer pop = noise_hit(0.005, 0.0002, rng.range(0.0006, 0.0018), Biquad::bandpass(rng.range(2500, 7500), 2.5), rng);
        add_wrapped(y, pop, static_cast<long>(rng.uniform() * length), 0.4 + 3.0 * a * a * a);
    }
    remove_mean(y);
    // The biggest crackles are rounded off: the kitchen plays the sizzle loud, under the
    // music, the ambience and the effects of the stove, and its peaks were the tallest.
    const double knee = 4.0 * rms(y);
    for (double& v : y) v = knee * std::tanh(v / knee);
    set_rms(y, -19.5);
    return y;
}

// Street babble: voices of band-limited noise that speak in syllables, each
// syllable on its own vowel, blurred by distance.
Buffer murmur(long length, Rng& rng) {
    Buffer out(length, 0.0);
    for (int v = 0; v < 6; ++v) {
        Buffer voice(length, 0.0);
        Biquad f1 = Biquad::bandpass(500.0, 4.0), f2 = Biquad::bandpass(1500.0, 5.0);
        double pitch = rng.range(110.0, 240.0), phase = 0.0;
        long i = static_cast<long>(rng.uniform() * RATE);
        while (i < length) {
            // a phrase of a few syllables, then a pause
            int count = 2 + static_cast<int>(rng.uniform() * 6);
            for (int k = 0; k < count && i < length; ++k) {
                long n = samples(rng.range(0.09, 0.22));
                f1.retune(rng.range(350, 850), 4.0, 2);
                f2.retune(rng.range(1000, 2200), 5.0, 2);
                double amp = rng.range(0.5, 1.0);
                for (long j = 0; j < n && i + j < length; ++j) {
                    double t = static_cast<double>(j) / n;
                    phase += pitch * (1.0 + 0.1 * std::sin(t * TAU / 2)) / RATE;
                    double src = 0.6 * saw_table().at(phase) + 0.4 * rng.bipolar();
                    voice[i + j] = (f1.process(src) + 0.5 * f2.process(src)) * amp * std::sin(t * TAU / 2);
                }
                i += n + samples(rng.range(0.01, 0.06));
            }
            i += samples(rng.range(0.3, 1.5));
        }
        mix_into(out, voice);
    }
    Biquad far = Biquad::lowpass(1800.0, 0.7);
    for (double& x : out) x = far.process(x);
    return out;
}

Buffer loop_street(Rng& rng) {
    const double seconds = 24.0;
    const long length = samples(seconds);
    const long overlap = samples(1.5);
    Buffer rumble = seamless(length, overlap, [&](Buffer& b) {
        Biquad lp1 = Biquad::lowpass(120.0, 0.7), lp2 = Biquad::lowpass(120.0, 0.7);
        for (double& v : b) v = lp2.process(lp1.process(rng.bipolar()));
    });
    set_rms(rumble, -24.0);
    Buffer crowd = seamless(length, overlap, [&](Buffer& b) { b = murmur(static_cast<long>(b.size()), rng); });
    set_rms(crowd, -29.0);

    // cars going by, with a little Doppler sweep
    Buffer cars(length, 0.0);
    for (int k = 0; k < 4; ++k) {
        long n = samples(rng.range(4.0, 6.0));
        Buffer car(n);
        Biquad band = Biquad::bandpass(300.0, 2.0);
        Biquad soft = Biquad::lowpass(900.0, 0.7);
        double centre = rng.range(180, 320);
        for (long i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / n;
            band.retune(centre * (1.2 - 0.4 * t), 2.0, 2);
            car[i] = soft.process(band.process(rng.bipolar())) * std::pow(std::sin(t * TAU / 2), 3.0);
        }
        add_wrapped(cars, car, samples(k * seconds / 4 + rng.range(0.0, 2.0)), 1.0);
    }
    set_rms(cars, -30.0);

    Buffer y = rumble;
    mix_into(y, crowd);
    mix_into(y, cars);
    // a bicycle bell and a street vendor's wooden clapper, far off
    Buffer ring = bell(3150.0, 0.6, {{1.0, 1.0, 0.25}, {1.47, 0.5, 0.18}, {2.31, 0.3, 0.1}});
    for (double at : {7.3, 7.45, 19.1}) add_wrapped(y, ring, samples(at), 0.025);
    Buffer tok = woodblock(720.0, rng, 0.05);
    for (double at : {13.0, 13.32, 13.64}) add_wrapped(y, tok, samples(at), 0.06);
    remove_mean(y);
    normalise(y, -3.0);
    return y;
}

Buffer loop_kitchen(Rng& rng) {
    const double seconds = 20.0;
    const long length = samples(seconds);
    Buffer fan = seamless(length, samples(1.0), [&](Buffer& b) {
        Biquad lp1 = Biquad::lowpass(420.0, 0.7), lp2 = Biquad::lowpass(420.0, 0.7);
        Biquad air = Biquad::bandpass(1200.0, 0.8);
        for (double& v : b) {
            double n = rng.bipolar();
            v = lp2.process(lp1.process(n)) + 0.04 * air.process(n);
        }
    });
    set_rms(fan, -27.0);
    // the hood's hum: whole cycles per loop, so it needs no cross-fade
    for (long i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / RATE;
        fan[i] += 0.02 * sine(100.0 * t) + 0.01 * sine(150.0 * t) + 0.004 * sine(250.0 * t);
    }
    Buffer y = fan;
    // a pot bubbling on the back burner
    for (int k = 0; k < 70; ++k) {
        double hz = rng.range(220, 420);
        Buffer blub = thump(hz, hz * 1.8, 0.02, 0.012, 0.05);  // rises as the bubble opens
        add_wrapped(y, blub, static_cast<long>(rng.uniform() * length), rng.range(0.01, 0.03));
    }
    // utensils and bowls
    for (int k = 0; k < 9; ++k) {
        double s = rng.range(0.8, 1.5);
        Buffer ting = bell(1800.0 * s, 0.4, {{1.0, 1.0, rng.range(0.05, 0.14)}, {2.76, 0.4, 0.05}, {5.4, 0.2, 0.03}});
        add_wrapped(y, ting, samples(k * seconds / 9 + rng.range(0.0, 1.5)), 0.035);
    }
    // somebody chopping at the far table
    Buffer chop = sfx_knife_chop(rng);
    for (double start : {4.0, 14.5})
        for (int c = 0; c < 5; ++c) add_wrapped(y, chop, samples(start + 0.23 * c), 0.05);
    remove_mean(y);
    normalise(y, -3.0);
    return y;
}

// ---------------------------------------------------------------- music

// "day": the morning rush. D major pentatonic, 120 BPM, bouncy bass and wood.
Buffer music_day(Rng& rng) {
    Song song(22050, 20);
    const char* melody =
        "A5:1 F#5:.5 A5:.5 B5:.5 A5:.5 F#5:.5 E5:.5 | D5:1 E5:.5 F#5:.5 B4:2 | "
        "D5:.5 E5:.5 F#5:.5 A5:.5 B5:1 A5:1 | F#5:.5 E5:.5 D5:.5 E5:.5 A5:2 | "
        "A5:1 F#5:.5 A5:.5 D6:.5 B5:.5 A5:.5 F#5:.5 | B5:1 A5:.5 B5:.5 F#5:2 | "
        "E5:.5 F#5:.5 A5:.5 F#5:.5 E5:.5 D5:.5 B4:1 | D5:3 r:1 | "
        "D6:1.5 B5:.5 A5:1 B5:1 | A5:.5 F#5:.5 E5:.5 F#5:.5 A5:2 | "
        "B5:.5 D6:.5 E6:1 D6:.5 B5:.5 A5:1 | F#5:1 E5:1 F#5:.5 E5:.5 D5:1 | "
        "D6:1.5 B5:.5 A5:1 B5:1 | A5:.5 F#5:.5 E5:.5 D5:.5 E5~:2 | "
        "F#5:.5 A5:.5 B5:.5 A5:.5 F#5:.5 E5:.5 D5:.5 E5:.5 | A5:2 E5:1 F#5:1 | "
        "D5:.5 F#5:.5 A5:.5 D6:.5 A5:.5 F#5:.5 D5:1 | B4:.5 D5:.5 F#5:.5 B5:.5 A5:2 | "
        "B4:.5 D5:.5 E5:.5 B5:.5 A5:1 F#5:1 | E5:1 F#5:.5 E5:.5 D5:.5 E5:.5 A4:1 |";
    play_tune(song, melody, 0, 0.55, Pluck{.brightness = 0.9, .decay = 2.2}, rng);

    struct Chord {
        int root;    // bass note
        int fifth;
        int tones[3];
    };
    const Chord D{38, 45, {62, 66, 69}}, Bm{47, 42, {59, 62, 66}}, G{43, 50, {55, 59, 62}}, A{45, 52, {57, 61, 64}};
    const Chord bars[20] = {D, Bm, G, A, D, Bm, G, D, G, D, G, A, G, D, Bm, A, D, Bm, G, A};
    Pluck bass{.brightness = 0.55, .decay = 1.0};
    Pluck harp{.brightness = 0.8, .decay = 1.4};
    Buffer wood_hi = woodblock(1150.0, rng), wood_lo = woodblock(820.0, rng), drum = hand_drum(rng);
    for (int bar = 0; bar < 20; ++bar) {
        const Chord& c = bars[bar];
        double b0 = bar * 4.0;
        // oom-pah bass
        song.place(pluck(midi_hz(c.root), 0.9, bass, rng), b0, 0.5);
        song.place(pluck(midi_hz(c.fifth), 0.45, bass, rng), b0 + 1, 0.32);
        song.place(pluck(midi_hz(c.root), 0.9, bass, rng), b0 + 2, 0.45);
        song.place(pluck(midi_hz(c.root + 12), 0.3, bass, rng), b0 + 2.5, 0.22);
        song.place(pluck(midi_hz(c.fifth), 0.45, bass, rng), b0 + 3, 0.32);
        for (int t : c.tones) song.place(pad(midi_hz(t), 2.4, 0.25, 0.5, 1500.0), b0, 0.045);
        // second string: broken chords in the brighter middle part
        if (bar >= 8 && bar < 16)
            for (int k = 0; k < 8; ++k) {
                int t = c.tones[(k % 4 == 3) ? 1 : k % 4 % 3] + (k >= 4 ? 12 : 0);
                song.place(pluck(midi_hz(t), 0.7, harp, rng), b0 + 0.5 * k, 0.16);
            }
        // percussion
        song.place(drum, b0, 0.4);
        if (bar % 2 == 1) song.place(drum, b0 + 2.5, 0.28);
        song.place(wood_hi, b0 + 1, 0.3);
        song.place(wood_lo, b0 + 3, 0.3);
        if (bar % 4 == 3) song.place(wood_hi, b0 + 3.5, 0.2);
        for (int k = 0; k < 8; ++k) song.place(shaker(rng), b0 + 0.5 * k, k % 2 ? 0.07 : 0.035);
        if (bar >= 8 && bar < 16 && bar % 2 == 0) song.place(chime(midi_hz(93), 1.2, 0.6), b0, 0.07);
    }
    Buffer& y = song.mix();
    reverb_loop(y, 0.74, 0.3, 0.35);
    remove_mean(y);
    normalise(y, -1.5);
    return y;
}

// "tension": the rival moves. A minor with a sharp edge, 98 BPM, pulsing low end.
Buffer music_tension(Rng& rng) {
    Song song(27000, 16);
    const char* motif =
        "r:2 E5:.5 F5:.5 E5:1 | r:3 C5:1 | r:2 A5:.5 Bb5:.5 A5:1 | E5~:2 r:2 | "
        "r:2 E5:.5 F5:.5 E5:1 | r:2 C6:1 B5:1 | r:1 A5:.5 Bb5:.5 D6:1 Bb5:1 | A5~:2 G#5:2 | "
        "A5:.5 E5:.5 F5:.5 E5:.5 r:1 A4:1 | C5:.5 D5:.5 E5:1 r:2 | F5:.5 E5:.5 C5:.5 A4:.5 r:1 F5:1 | E5~:3 r:1 | "
        "D5:1 F5:1 A5:1 D6:1 | C6:.5 A5:.5 F5:1 r:2 | Bb5:1 A5:1 F5:1 D5:1 | E5~:2 r:1 E4:1 |";
    play_tune(song, motif, 0, 0.5, Pluck{.brightness = 0.8, .decay = 2.6}, rng);

    const int roots[16] = {33, 33, 29, 28, 33, 33, 34, 28, 33, 33, 29, 28, 38, 38, 34, 28};
    Buffer drum = taiko(rng), tick = woodblock(2100.0, rng, 0.012);
    for (int bar = 0; bar < 16; ++bar) {
        int root = roots[bar];
        double b0 = bar * 4.0;
        double lift = 1.0 + 0.12 * (bar % 4);  // each phrase presses a little harder
        // the pulse: eighths on the root, accented on the strong beats
        for (int k = 0; k < 8; ++k) {
            long n = samples(0.3);
            Buffer p(n);
            OnePole lp1(750.0), lp2(750.0);  // bite enough to carry on small speakers
            double pa = 0.0, ps = 0.0, hz = midi_hz(root + 12);
            for (long i = 0; i < n; ++i) {
                double t = static_cast<double>(i) / RATE;
                pa += hz / RATE, ps += hz * 0.5 / RATE;
                p[i] = (lp2.lowpass(lp1.lowpass(saw_table().at(pa))) + 0.45 * sine(ps)) * std::min(1.0, t / 0.004) *
                       std::exp(-t / 0.13);
            }
            ramp_ends(p, 0.0, 0.03);
            song.place(p, b0 + 0.5 * k, (k % 4 == 0 ? 0.4 : 0.25) * lift);
        }
        // low strings trembling under it
        for (int t : {root + 12, root + 19, root + 24}) {
            Buffer s = pad(midi_hz(t), 4 * song.beat_seconds() + 0.4, 0.4, 0.4, 700.0);
            for (std::size_t i = 0; i < s.size(); ++i) s[i] *= 0.8 + 0.2 * sine(6.0 * static_cast<double>(i) / RATE);
            song.place(s, b0, 0.1 * lift);
        }
        // heartbeat drum
        song.place(drum, b0, 0.4);
        song.place(drum, b0 + 1.5, 0.26);
        if (bar % 4 == 3)
            for (int k = 0; k < 4; ++k) song.place(drum, b0 + 2.0 + 0.5 * k, 0.15 + 0.06 * k);
        for (int k = 0; k < 4; ++k) song.place(tick, b0 + k, 0.07);
    }
    Buffer& y = song.mix();
    filter_loop(y, Biquad::highpass(70.0, 0.7));  // keep the low end tight, not boomy
    reverb_loop(y, 0.8, 0.35, 0.4);
    remove_mean(y);
    normalise(y, -1.5);
    return y;
}

// "night": closing time. G pentatonic, 72 BPM, flowing strings and a warm pad.
Buffer music_night(Rng& rng) {
    Song song(36750, 12);
    const char* melody =
        "D5:2 E5:1 G5:1 | B5:3 A5:1 | A5:1.5 G5:.5 E5:2 | D5:3 r:1 | "
        "G5:1.5 A5:.5 B5:2 | D6:1 B5:1 A5:2 | G5:1 E5:1 A5:1 G5:1 | E5~:4 | "
        "B4:1 D5:1 E5:2 | G5:2 A5:1 B5:1 | A5:1.5 E5:.5 D5:2 | G4:4 |";
    play_tune(song, melody, 0, 0.5, Pluck{.brightness = 0.6, .decay = 3.2}, rng);

    struct Chord {
        int bass;
        int arp[8];
        int pad[3];
    };
    const Chord G{43, {55, 62, 67, 71, 74, 71, 67, 62}, {55, 59, 62}};
    const Chord Em{40, {52, 59, 64, 67, 71, 67, 64, 59}, {52, 55, 59}};
    const Chord Asus{45, {57, 64, 69, 74, 76, 74, 69, 64}, {57, 62, 64}};
    const Chord Dsus{38, {50, 57, 62, 64, 69, 64, 62, 57}, {50, 57, 64}};
    const Chord bars[12] = {G, Em, Asus, Dsus, G, Em, Asus, Dsus, Em, G, Asus, G};
    Pluck arp{.brightness = 0.5, .decay = 2.6};
    Pluck low{.brightness = 0.2, .decay = 3.0};
    for (int bar = 0; bar < 12; ++bar) {
        const Chord& c = bars[bar];
        double b0 = bar * 4.0;
        song.place(pluck(midi_hz(c.bass), 3.0, low, rng), b0, 0.4);
        for (int k = 0; k < 8; ++k) song.place(pluck(midi_hz(c.arp[k]), 1.8, arp, rng), b0 + 0.5 * k, k == 0 ? 0.2 : 0.15);
        for (int t : c.pad) song.place(pad(midi_hz(t), 4 * song.beat_seconds() + 0.9, 1.0, 1.0, 1100.0), b0, 0.05);
        if (bar % 4 == 1) {  // a wind chime somewhere outside
            for (int k = 0; k < 3; ++k) song.place(chime(midi_hz(91 + 2 * k), 1.5, 0.8), b0 + 2 + 0.3 * k, 0.035);
        }
    }
    Buffer& y = song.mix();
    reverb_loop(y, 0.86, 0.25, 0.55);
    remove_mean(y);
    normalise(y, -1.5);
    return y;
}

// ---------------------------------------------------------------- output

bool write_wav(const std::filesystem::path& file, const Buffer& b) {
    std::vector<std::int16_t> pcm(b.size());
    for (std::size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(b[i], -1.0, 1.0) * 32767.0));
    auto u32 = [](std::string& s, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    auto u16 = [](std::string& s, std::uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
    };
    std::uint32_t data_bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::string head = "RIFF";
    u32(head, 36 + data_bytes);
    head += "WAVEfmt ";
    u32(head, 16);
    u16(head, 1);  // PCM
    u16(head, 1);  // mono
    u32(head, RATE);
    u32(head, RATE * 2);
    u16(head, 2);
    u16(head, 16);
    head += "data";
    u32(head, data_bytes);
    std::string body(data_bytes, '\0');
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        auto v = static_cast<std::uint16_t>(pcm[i]);
        body[2 * i] = static_cast<char>(v & 0xFF);
        body[2 * i + 1] = static_cast<char>(v >> 8);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << head << body;
    return static_cast<bool>(out);
}

struct Sound {
    const char* file;
    Buffer (*make)(Rng&);
};

const Sound SOUNDS[] = {
    {"sfx_click.wav", sfx_click},
    {"sfx_coin.wav", sfx_coin},
    {"sfx_success.wav", sfx_success},
    {"sfx_error.wav", sfx_error},
    {"sfx_knife_chop.wav", sfx_knife_chop},
    {"sfx_wok.wav", sfx_wok},
    {"sfx_plate.wav", sfx_plate},
    {"sfx_serve.wav", sfx_serve},
    {"sfx_door_bell.wav", sfx_door_bell},
    {"sfx_customer_angry.wav", sfx_customer_angry},
    {"sfx_cash.wav", sfx_cash},
    {"sfx_card_flip.wav", sfx_card_flip},
    {"sfx_levelup.wav", sfx_levelup},
    {"sfx_closing.wav", sfx_closing},
    {"sfx_sizzle.wav", loop_sizzle},
    {"ambient_street.wav", loop_street},
    {"ambient_kitchen.wav", loop_kitchen},
    {"bgm_day.wav", music_day},
    {"bgm_tension.wav", music_tension},
    {"bgm_night.wav", music_night},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_sounds OUT_DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::uint64_t seed = 0x5EED0001;
    for (const Sound& s : SOUNDS) {
        Rng rng(seed++);  // each sound its own stream, so changing one leaves the others alone
        if (!write_wav(dir / s.file, s.make(rng))) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", (dir / s.file).string().c_str());
            return 1;
        }
    }
    return 0;
}
