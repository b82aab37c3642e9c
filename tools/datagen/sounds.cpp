// Every sound synthesised: shots and bursts, menu sounds, the menu loop and
// one music loop per map. Loops are rendered into a circular buffer, so
// their ends meet without a click.
#include "datagen.h"

#include <algorithm>
#include <cmath>

namespace {

// Float copy of the sample rate, so every time and frequency expression below divides in floating
// point rather than in integers.
const float rate = SAMPLE_RATE;
const float two_pi = 6.2831853f;

typedef std::vector<float> Samples;

// The length truncates toward zero, e.g. 0.14 s gives floor(0.14 * rate) samples. Every generator
// writes into a buffer of this fixed length and never grows it.
Samples silence(float seconds) { return Samples((size_t)(seconds * rate), 0.0f); }

// Coefficient a of the one-pole low-pass y += a * (x - y) used throughout. At a cutoff of 0, a is
// 0 and y holds still; as the cutoff rises, a approaches 1 and y follows its input more closely.
float lowpass_coefficient(float cutoff) { return 1 - std::exp(-two_pi * cutoff / rate); }

// Scales to the given peak; a gentle saturation first keeps bursts loud without hard clipping.
void finish(Samples& s, float peak, float drive)
{
    // tanh bends loud samples first; the whole buffer is then rescaled so its largest magnitude
    // lands exactly on peak. With drive 2, a raw 1.0 becomes tanh(2) ≈ 0.964, and if that is the
    // top value every sample is multiplied by peak / 0.964.
    float top = 0;
    for (float& v : s) {
        v = std::tanh(v * drive);
        top = std::max(top, std::fabs(v));
    }
    // An all-zero buffer leaves top at 0, so it stays silent instead of being divided by zero.
    if (top > 0)
        for (float& v : s)
            v *= peak / top;
}

// Short fades at both ends of a one-shot sound.
void fade_ends(Samples& s)
{
    // n is 10 ms of samples, capped at a quarter of the buffer for very short sounds. The last n
    // samples ramp linearly up from 0 at the final sample. When n is 0 the loop never runs, so the
    // division by n is never reached.
    size_t n = std::min<size_t>(s.size() / 4, (size_t)(rate * 0.01f));
    for (size_t i = 0; i < n; i++)
        s[s.size() - 1 - i] *= (float)i / n;
    if (!s.empty())
        s[0] *= 0.5f;
}

// Filtered noise: a one-pole low-pass whose cutoff may glide from `from` to `to`.
void add_noise(Samples& s, Rng& r, float from, float to, float gain, float attack, float decay, float start = 0)
{
    // Filter state starts at zero, so the noise rises from silence rather than jumping in.
    float y = 0;
    for (size_t i = (size_t)(start * rate); i < s.size(); i++) {
        float t = i / rate - start;
        // The cutoff glides exponentially over the whole buffer length, not over the time after
        // start, and holds at to once reached. For 3200 to 900 Hz in a 0.14 s buffer, at t = 0.07
        // the cutoff is 3200 * (900 / 3200)^0.5 ≈ 1697 Hz.
        float cutoff = from * std::pow(to / from, std::min(t / (s.size() / rate), 1.0f));
        // The coefficient is recomputed every sample because the cutoff changes every sample.
        y += lowpass_coefficient(cutoff) * (r.range(-1, 1) - y);
        // A linear attack multiplied by an exponential decay that runs from t = 0. The attack is
        // floored at 0.1 ms to avoid dividing by zero. With attack 0.001 and decay 0.03, the
        // envelope at t = 0.03 is e^-1 ≈ 0.37.
        float env = std::min(t / std::max(attack, 1e-4f), 1.0f) * std::exp(-t / decay);
        s[i] += y * gain * env;
    }
}

// High-passed noise: hiss and sizzle.
void add_hiss(Samples& s, Rng& r, float cutoff, float gain, float attack, float decay)
{
    float y = 0;
    for (size_t i = 0; i < s.size(); i++) {
        float t = i / rate, x = r.range(-1, 1);
        // y is low-passed noise, so x - y keeps only the part above the cutoff: a high-pass built
        // from the same one-pole filter.
        y += lowpass_coefficient(cutoff) * (x - y);
        float env = std::min(t / std::max(attack, 1e-4f), 1.0f) * std::exp(-t / decay);
        s[i] += (x - y) * gain * env;
    }
}

// A sine whose pitch glides exponentially from `from` to `to` over `glide` seconds.
void add_tone(Samples& s, float from, float to, float glide, float gain, float decay, float start = 0)
{
    float phase = 0;
    for (size_t i = (size_t)(start * rate); i < s.size(); i++) {
        float t = i / rate - start;
        float f = from * std::pow(to / from, std::min(t / glide, 1.0f));
        // The phase accumulates per sample instead of being computed as sin(2π f t), so a gliding
        // frequency never makes the wave jump. From 2600 to 900 Hz over 0.3 s, the pitch at 0.15 s
        // is 2600 * (900 / 2600)^0.5 ≈ 1530 Hz. Equal from and to give a steady tone.
        phase += two_pi * f / rate;
        s[i] += std::sin(phase) * gain * std::exp(-t / decay);
    }
}

// A buzzing saw through a resonant filter that follows its pitch: the plasma gun's voice.
void add_zap(Samples& s, float from, float to, float gain, float decay)
{
    float phase = 0, low = 0, band = 0;
    for (size_t i = 0; i < s.size(); i++) {
        float t = i / rate;
        // The pitch glides over the whole buffer, with 3% vibrato at 35 Hz on top.
        float f = from * std::pow(to / from, t / (s.size() / rate)) * (1 + 0.03f * std::sin(two_pi * 35 * t));
        // Phase is counted in cycles, not radians, so 2 * frac(phase) - 1 is a sawtooth spanning
        // -1..1.
        phase += f / rate;
        float saw = 2 * (phase - std::floor(phase)) - 1;
        // State-variable filter tuned to three times the pitch, capped at 5000 Hz. The low 0.25
        // damping makes it ring, and the band output is used. For plasma's 1300 to 170 Hz sweep,
        // the centre falls from 3900 to 510 Hz.
        float fc = 2 * std::sin(3.14159f * std::min(f * 3.0f, 5000.0f) / rate);
        low += fc * band;
        band += fc * (saw - low - 0.25f * band);
        s[i] += band * gain * std::exp(-t / decay);
    }
}

// Random decaying crackles after an explosion.
void add_crackle(Samples& s, Rng& r, int count, float gain, float from, float to)
{
    for (int k = 0; k < count; k++) {
        // Each crackle starts at a random time between from and to. The exp(-2t) factor quietens
        // later ones, by e^-1 ≈ 0.37 at 0.5 s.
        size_t at = (size_t)(r.range(from, to) * rate);
        float amp = gain * r.range(0.3f, 1.0f) * std::exp(-(at / rate) * 2.0f);
        // Each crackle is 60 samples of noise with a 12-sample decay time constant. The bound test
        // drops any part that would run past the buffer.
        for (size_t i = 0; i < 60 && at + i < s.size(); i++)
            s[at + i] += r.range(-1, 1) * amp * std::exp(-(float)i / 12);
    }
}

Samples machine_gun()
{
    Rng r(11);
    Samples s = silence(0.14f);
    add_noise(s, r, 3200, 900, 1.2f, 0.001f, 0.03f);
    add_tone(s, 150, 60, 0.05f, 0.8f, 0.04f);
    add_hiss(s, r, 4000, 0.5f, 0.0005f, 0.004f);
    // finish comes before fade_ends so the level is set on the whole body, and the tail ramp that
    // follows only lowers samples below that peak.
    finish(s, 0.9f, 1.6f);
    fade_ends(s);
    return s;
}

Samples freezer()
{
    Rng r(12);
    Samples s = silence(0.42f);
    add_hiss(s, r, 2500, 0.7f, 0.01f, 0.16f);
    add_tone(s, 2600, 900, 0.3f, 0.35f, 0.14f);
    // Equal start and end pitch make a fixed ringing partial. The start offsets of 0.02 and 0.05 s
    // stagger the two entries after the hiss and the falling tone.
    add_tone(s, 3520, 3520, 1, 0.12f, 0.09f, 0.02f);
    add_tone(s, 4186, 4186, 1, 0.1f, 0.07f, 0.05f);
    finish(s, 0.8f, 1.2f);
    fade_ends(s);
    return s;
}

Samples grenade_launch()
{
    Rng r(13);
    Samples s = silence(0.36f);
    add_tone(s, 170, 55, 0.12f, 1.0f, 0.09f);
    add_noise(s, r, 1400, 400, 0.6f, 0.001f, 0.035f);
    add_tone(s, 1900, 1700, 0.02f, 0.25f, 0.012f);
    finish(s, 0.9f, 1.5f);
    fade_ends(s);
    return s;
}

Samples flamethrower()
{
    Rng r(14);
    Samples s = silence(0.3f);
    add_noise(s, r, 900, 600, 1.0f, 0.03f, 0.5f);
    add_noise(s, r, 200, 150, 0.8f, 0.02f, 0.6f);
    add_hiss(s, r, 3000, 0.15f, 0.02f, 0.3f);
    finish(s, 0.8f, 1.8f);
    fade_ends(s);
    return s;
}

Samples plasma()
{
    Rng r(15);
    Samples s = silence(0.45f);
    add_zap(s, 1300, 170, 0.9f, 0.16f);
    add_tone(s, 880, 440, 0.3f, 0.2f, 0.12f);
    add_hiss(s, r, 5000, 0.08f, 0.001f, 0.05f);
    finish(s, 0.85f, 1.3f);
    fade_ends(s);
    return s;
}

Samples shotgun()
{
    Rng r(16);
    Samples s = silence(0.6f);
    add_noise(s, r, 3500, 700, 1.2f, 0.001f, 0.06f);
    add_noise(s, r, 600, 200, 0.7f, 0.002f, 0.2f);
    add_tone(s, 80, 38, 0.15f, 1.0f, 0.13f);
    finish(s, 0.95f, 2.0f);
    fade_ends(s);
    return s;
}

Samples rocket_launch()
{
    Rng r(17);
    Samples s = silence(0.85f);
    // This noise cutoff rises from 300 to 2800 Hz, unlike the falling glides of the other shots,
    // so the sound swells over its 0.85 s.
    add_noise(s, r, 300, 2800, 1.0f, 0.06f, 0.35f);
    add_noise(s, r, 140, 90, 0.9f, 0.02f, 0.4f);
    add_tone(s, 90, 60, 0.3f, 0.4f, 0.2f);
    finish(s, 0.9f, 1.6f);
    fade_ends(s);
    return s;
}

// bright is the starting cutoff of the first noise layer and length its decay time; seconds sets
// the buffer. For the rocket burst (1.6 s) the tone glides over 0.96 s and crackles fall between
// 0.05 and 1.12 s.
Samples explosion(uint32_t seed, float seconds, float bright, float length)
{
    Rng r(seed);
    Samples s = silence(seconds);
    add_noise(s, r, bright, 150, 1.3f, 0.002f, length);
    add_noise(s, r, 300, 80, 1.0f, 0.01f, length * 1.3f);
    add_tone(s, 60, 28, seconds * 0.6f, 1.0f, length);
    add_crackle(s, r, 50, 0.6f, 0.05f, seconds * 0.7f);
    finish(s, 0.95f, 2.2f);
    fade_ends(s);
    return s;
}

Samples click()
{
    Rng r(21);
    Samples s = silence(0.045f);
    add_tone(s, 1800, 1500, 0.02f, 0.8f, 0.006f);
    add_hiss(s, r, 3000, 0.4f, 0.0002f, 0.002f);
    finish(s, 0.7f, 1.0f);
    fade_ends(s);
    return s;
}

Samples screen_change()
{
    Rng r(22);
    Samples s = silence(0.6f);
    add_noise(s, r, 400, 3000, 0.4f, 0.2f, 0.25f);
    const float chord[3] = {440.0f, 554.4f, 659.3f};
    for (int i = 0; i < 3; i++)
        for (size_t k = 0; k < s.size(); k++) {
            float t = k / rate;
            float env = std::min(t / 0.08f, 1.0f) * std::exp(-t / 0.2f);
            // The phase argument is 2π f (t + 0.5 t²), so the instantaneous pitch is f(1 + t). A
            // 440 Hz note ends at 704 Hz after 0.6 s. The envelope has an 80 ms attack and a 0.2 s
            // decay.
            s[k] += std::sin(two_pi * chord[i] * (1 + 0.5f * t) * t) * 0.25f * env;
        }
    finish(s, 0.7f, 1.0f);
    fade_ends(s);
    return s;
}

// Music: notes rendered into a loop buffer, wrapping around its end.
enum Instrument { PLUCK, BELL, PAD, BASS, KICK, SNARE, HAT, TOM };

// The buffer length is fixed at construction. add wraps every index modulo that length, so a note
// that runs past the end continues at the start and the loop repeats seamlessly. One Rng serves
// every voice of a tune.
struct Loop {
    Samples s;
    Rng rng;
    explicit Loop(size_t length, uint32_t seed) : s(length, 0.0f), rng(seed) {}
    void add(size_t at, float v) { s[at % s.size()] += v; }
};

// Equal temperament with MIDI 69 at 440 Hz; each 12 steps doubles the pitch, so 57 gives 220 Hz.
float note_frequency(int midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f); }

// Karplus-Strong string: a noise burst in a delay line that a low-pass softens each pass.
void pluck(Loop& l, size_t start, float f, float seconds, float gain)
{
    // The delay-line length is the period in samples, at least 2. Truncating it rounds the pitch
    // slightly sharp. The line is filled with noise from the loop's Rng.
    size_t period = std::max<size_t>(2, (size_t)(rate / f));
    std::vector<float> line(period);
    for (float& v : line)
        v = l.rng.range(-1, 1);
    size_t n = (size_t)(seconds * rate);
    for (size_t i = 0; i < n; i++) {
        size_t k = i % period, next = (i + 1) % period;
        float out = line[k];
        // Averaging each sample with its neighbour low-passes the line on every pass, and the
        // 0.498 factor (0.996 overall) adds loss. High harmonics die first and the note decays.
        line[k] = 0.498f * (line[k] + line[next]);
        // The last 200 samples fade linearly so the note's end doesn't click.
        float fade = i > n - 200 ? (n - i) / 200.0f : 1.0f;
        l.add(start + i, out * gain * fade);
    }
}

void voice(Loop& l, Instrument inst, size_t start, int midi, float seconds, float gain)
{
    float f = note_frequency(midi);
    if (inst == PLUCK) {
        pluck(l, start, f, seconds, gain);
        return;
    }
    size_t n = (size_t)(seconds * rate);
    float phase = 0, y = 0;
    for (size_t i = 0; i < n; i++) {
        float t = i / rate, v = 0;
        // A 20 ms linear ramp to zero at each note's end; PAD overrides it with its own longer
        // release.
        float release = std::min(1.0f, (n - i) / (0.02f * rate));
        switch (inst) {
        case BELL:
            // The partials at 2.76 and 5.4 times the pitch are not whole multiples and die faster
            // than the fundamental, giving a struck, bell-like tone.
            v = (std::sin(two_pi * f * t) + 0.5f * std::sin(two_pi * f * 2.76f * t) * std::exp(-t * 3) +
                 0.25f * std::sin(two_pi * f * 5.4f * t) * std::exp(-t * 6)) * std::exp(-t * 1.6f);
            break;
        case PAD: {
            float env = std::min(t / 0.4f, 1.0f) * std::min(1.0f, (n - i) / (0.5f * rate));
            // The 1.003 detune beats against the fundamental, at 0.66 Hz for a 220 Hz note. The
            // envelope has a 0.4 s rise and a 0.5 s fall.
            v = (std::sin(two_pi * f * t) + 0.6f * std::sin(two_pi * f * 1.003f * t + 1) +
                 0.3f * std::sin(two_pi * f * 2.0f * t) + 0.12f * std::sin(two_pi * f * 3.0f * t)) * env * 0.5f;
            release = 1;
            break;
        }
        case BASS:
            phase += two_pi * f / rate;
            // tanh of 2.5 × sine flattens it toward a square. The 5 ms attack avoids a click.
            v = std::tanh(2.5f * std::sin(phase)) * std::exp(-t * 2.5f) * std::min(t / 0.005f, 1.0f);
            break;
        case KICK:
            // The pitch sweeps from 135 Hz toward 45 Hz with a 40 ms time constant. midi is
            // ignored here, as it is for SNARE and HAT.
            phase += two_pi * (45 + 90 * std::exp(-t * 25)) / rate;
            v = std::sin(phase) * std::exp(-t * 7);
            break;
        case SNARE:
            y += lowpass_coefficient(3000) * (l.rng.range(-1, 1) - y);
            // Noise low-passed at 3000 Hz plus a 185 Hz body, decaying with a time constant of
            // about 71 ms.
            v = (y * 1.5f + 0.5f * std::sin(two_pi * 185 * t)) * std::exp(-t * 14);
            break;
        case HAT: {
            float x = l.rng.range(-1, 1);
            y += lowpass_coefficient(6000) * (x - y);
            v = (x - y) * std::exp(-t * 45);
            break;
        }
        case TOM:
            // The pitch starts at 1.4 times the note and settles onto it, with a short noise click
            // at the onset.
            phase += two_pi * (f * (1 + 0.4f * std::exp(-t * 20))) / rate;
            v = std::sin(phase) * std::exp(-t * 9) + l.rng.range(-0.1f, 0.1f) * std::exp(-t * 40);
            break;
        default:
            break;
        }
        l.add(start + i, v * gain * release);
    }
}

// One tune: a tempo, four chords of one bar each, a bass line and a melody over sixteenths,
// and a drum pattern. Patterns are strings, one character a sixteenth.
struct Tune {
    float bpm;
    // Chords repeat every four bars, so a two-bar tune plays only the first two.
    int bars;
    int chords[4][3];     // midi notes of each bar's chord
    const char* bass;     // per sixteenth of one bar: digit = chord tone (octave down), '.' rest
    const char* melody;   // per sixteenth of the whole tune: letter a.. = scale step, '.' rest
    int scale[8];         // midi notes the melody letters name
    const char* kick;     // per sixteenth of one bar, 'x' hit
    const char* snare;
    const char* hat;
    Instrument lead, pad_voice;
    // A drum_gain of 0 does not silence drums: render swaps kick and snare for toms at fixed gains
    // 0.4 and 0.3, and plays hats at 0.12.
    float lead_gain, pad_gain, drum_gain;
    // Seeds the Loop's Rng, which feeds pluck, snare, hat and tom noise.
    uint32_t seed;
};

// Index 0 is the menu loop and indices 1 to 4 are the map tunes; make_sounds relies on this order.
const Tune tunes[5] = {
    // 0: the menu, slow and calm
    {60, 2, {{57, 60, 64}, {53, 57, 60}, {57, 60, 64}, {53, 57, 60}}, "0...............",
     "a...c...e...d.......c...b...a...........", {69, 71, 72, 74, 76, 77, 79, 81},
     "................", "................", "................", BELL, PAD, 0.25f, 0.35f, 0.0f, 51},
    // 1: the green field, bright and easy
    {100, 4, {{62, 66, 69}, {57, 61, 64}, {59, 62, 66}, {55, 59, 62}}, "0..0..2.0..0.1..",
     "a.c.e.c.d.c.a...e.d.c.d.e...c...b.c.d.f.e.d.c.b.a...c.e.h.g.e.c.", {74, 76, 78, 79, 81, 83, 85, 86},
     "x.......x.......", "....x.......x...", "..x...x...x...x.", PLUCK, PAD, 0.5f, 0.22f, 0.5f, 52},
    // 2: the town, tense and driving
    {112, 4, {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}, "0.00..0.2..0.1.0",
     "e...e.d.c...a...e...g.e.d.c...a.c...c.d.e...g...a.g.e.d.c...b...", {69, 71, 72, 74, 76, 77, 79, 81},
     "x..x..x...x.....", "....x.......x..x", "x.xxx.xxx.xxx.xx", PLUCK, PAD, 0.45f, 0.18f, 0.6f, 53},
    // 3: the snowy base, slow bells over a cold pad
    {76, 4, {{52, 55, 59}, {48, 52, 55}, {50, 54, 57}, {47, 50, 54}}, "0.......2.......",
     "e.......g...f.e.d.......e.......c.......d...e.f.e.......b.......", {76, 78, 79, 81, 83, 84, 86, 88},
     "x...........x...", "........x.......", "....x.......x...", BELL, PAD, 0.4f, 0.3f, 0.35f, 54},
    // 4: the desert ruin, a plucked melody in a Phrygian mode over hand drums
    {96, 4, {{50, 57, 62}, {51, 58, 63}, {50, 57, 62}, {48, 55, 60}}, "0...0...0.0.0...",
     "a.b.c...b.a.....c.d.e.d.c.b.a...e.f.e.d.c.b.c.b.a.......b.c.b.a.", {62, 63, 66, 67, 69, 70, 72, 74},
     "x.....x...x.....", "....x.......x.x.", "..x.x..x..x.x..x", PLUCK, PAD, 0.5f, 0.2f, 0.0f, 55},
};

Samples render(const Tune& t)
{
    // One sixteenth lasts 60 / bpm / 4 seconds. At 100 bpm that is 0.15 s, and 4 bars × 16 steps
    // make a 9.6 s loop.
    float step_seconds = 60.0f / t.bpm / 4;
    size_t length = (size_t)std::lround(t.bars * 16 * step_seconds * rate);
    Loop l(length, t.seed);
    // Each step's start is rounded separately from its exact time, so rounding errors never
    // accumulate across the loop.
    auto at = [&](int step) { return (size_t)std::lround(step * step_seconds * rate); };
    for (int bar = 0; bar < t.bars; bar++) {
        const int* chord = t.chords[bar % 4];
        for (int k = 0; k < 3; k++)
            voice(l, t.pad_voice, at(bar * 16), chord[k], 16 * step_seconds, t.pad_gain / 3);
        for (int i = 0; i < 16; i++) {
            int step = bar * 16 + i;
            char b = t.bass[i];
            if (b >= '0' && b <= '2')
                voice(l, BASS, at(step), chord[b - '0'] - 12, step_seconds * 2.5f, 0.35f);
            if (t.kick[i] == 'x')
                voice(l, t.drum_gain > 0 ? KICK : TOM, at(step), 43, 0.35f, t.drum_gain > 0 ? t.drum_gain : 0.4f);
            if (t.snare[i] == 'x')
                voice(l, t.drum_gain > 0 ? SNARE : TOM, at(step), 50, 0.25f, t.drum_gain > 0 ? t.drum_gain * 0.6f : 0.3f);
            if (t.hat[i] == 'x')
                voice(l, HAT, at(step), 0, 0.08f, t.drum_gain > 0 ? t.drum_gain * 0.25f : 0.12f);
        }
    }
    std::string melody = t.melody;
    // Characters beyond bars × 16 are ignored, so the menu's 40-character melody is read only for
    // 32 steps.
    for (size_t i = 0; i < melody.size() && (int)i < t.bars * 16; i++)
        if (melody[i] >= 'a' && melody[i] <= 'h')
            voice(l, t.lead, at((int)i), t.scale[melody[i] - 'a'], step_seconds * 4, t.lead_gain);
    // Drive 1 still applies tanh before scaling to 0.8. No fade_ends is applied, because the wrap
    // makes the loop's end meet its start.
    finish(l.s, 0.8f, 1.0f);
    return l.s;
}

}  // namespace

void make_sounds(Output& out)
{
    out.work_wav("rocket_launch.wav", rocket_launch());
    // The rocket burst is longer (1.6 s) and starts darker (4000 Hz) than the grenade burst (1.1
    // s, 5000 Hz).
    out.work_wav("rocket_burst.wav", explosion(18, 1.6f, 4000, 0.35f));
    out.work_wav("shotgun.wav", shotgun());
    out.work_wav("plasma.wav", plasma());
    out.work_wav("grenade_burst.wav", explosion(19, 1.1f, 5000, 0.22f));
    out.work_wav("grenade_launch.wav", grenade_launch());
    out.work_wav("machine_gun.wav", machine_gun());
    out.work_wav("freezer.wav", freezer());
    out.work_wav("flamethrower.wav", flamethrower());
    out.work_wav("click.wav", click());
    out.work_wav("menu_loop.wav", render(tunes[0]));
    out.work_wav("screen.wav", screen_change());
    // Tune n renders to maps/mapn.wav, so the tune index equals the map number.
    for (int n = 1; n <= 4; n++)
        out.wav(format("maps/map%d.wav", n), render(tunes[n]));
}
