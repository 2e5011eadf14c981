/*
 * Synthesises short mono loops and effects and writes them as MP3 files. Both entry points work
 * alike: they size a float buffer, add notes and noise into it, and pass it to encode, which
 * levels the mix, converts it to 16-bit samples and runs it through LAME. Sounds overlap by plain
 * addition, so the buffer may go beyond 1 until encode scales it, and volumes matter only relative
 * to each other. Each call owns one seeded generator, so the order in which numbers are drawn from
 * it is part of the result.
 */
#include "sound.h"
#include "random.h"

#include <QFile>

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Equal temperament around MIDI note 69 at 440 Hz: twelve notes lower, 57 gives 220 Hz.
double frequency(double midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

// The phase counts whole cycles and only its fraction matters. Kinds 0 and 1 are square and
// triangle, and any other value gives the soft sine, matching TrackStyle::lead.
double oscillator(int kind, double phase)
{
    const double t = phase - std::floor(phase);
    switch (kind) {
    case 0:
        return t < 0.5 ? 0.6 : -0.6;
    case 1:
        return 4.0 * std::abs(t - 0.5) - 1.0;
    default:
        return std::sin(2.0 * kPi * t) * 0.9 + std::sin(4.0 * kPi * t) * 0.1;
    }
}

// Adds one note with a short attack and an exponential decay.
void addNote(std::vector<float> &pcm, double start, double length, double midiNote, int kind,
             double volume)
{
    const double hz = frequency(midiNote);
    const int first = int(start * kRate);
    const int count = int(length * kRate);
    // The second condition cuts off a note that would run past the end; the buffer never grows.
    for (int i = 0; i < count && first + i < int(pcm.size()); ++i) {
        const double t = double(i) / kRate;
        const double attack = std::min(1.0, t / 0.01);
        const double release = std::min(1.0, (length - t) / 0.03);
        // The 10 ms rise and the 30 ms fade avoid clicks at the edges. The decay is relative to
        // the length, so long and short notes alike drop to about 11% (exp(-2.2)) by their end,
        // before the fade is counted.
        const double envelope = attack * std::max(0.0, release) * std::exp(-2.2 * t / length);
        pcm[size_t(first + i)] += float(volume * envelope * oscillator(kind, hz * t));
    }
}

void addNoise(std::vector<float> &pcm, double start, double length, double volume, Random &random,
              double decay)
{
    const int first = int(start * kRate);
    const int count = int(length * kRate);
    double low = 0;
    for (int i = 0; i < count && first + i < int(pcm.size()); ++i) {
        const double t = double(i) / kRate;
        // A simple low-pass: each value keeps 60% of the previous one, which takes the harshest
        // edge off the white noise.
        low = low * 0.6 + (random.unit() * 2.0 - 1.0) * 0.4;
        pcm[size_t(first + i)] += float(volume * low * std::exp(-decay * t));
    }
}

bool encode(const QString &path, std::vector<float> pcm)
{
    float peak = 0.0f;
    for (float sample : pcm)
        peak = std::max(peak, std::abs(sample));
    // Brings the loudest sample to 0.85, so a mix peaking at 1.7 is halved. A silent buffer keeps
    // a gain of 1 instead of dividing by zero.
    const float gain = peak > 0.0f ? 0.85f / peak : 1.0f;
    std::vector<short> samples(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        samples[i] = short(std::clamp(pcm[i] * gain, -1.0f, 1.0f) * 32000.0f);

    lame_global_flags *lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 40);
    lame_set_quality(lame, 2);
    // Leaves out the information frame at the start, which would have to be filled in after
    // encoding.
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    // LAME's worst case is 1.25 times the sample count plus 7200 bytes; the last 1024 are spare.
    std::vector<unsigned char> out(samples.size() * 5 / 4 + 7200 + 1024);
    int written = lame_encode_buffer(lame, samples.data(), nullptr, int(samples.size()), out.data(),
                                     int(out.size()));
    if (written < 0) {
        lame_close(lame);
        return false;
    }
    // Collects the frames LAME still holds back, appended after the bytes so far. It must happen
    // before lame_close frees the encoder.
    written += lame_encode_flush(lame, out.data() + written, int(out.size()) - written);
    lame_close(lame);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char *>(out.data()), written) == written;
}

}  // namespace

bool writeMusic(const QString &path, const TrackStyle &style)
{
    // Melody and percussion draw from this same generator, so adding or dropping a draw anywhere
    // changes all the notes that follow.
    Random random(style.seed);
    const double beat = 60.0 / style.tempo;
    const int beats = 16;
    std::vector<float> pcm(size_t(beats * beat * kRate), 0.0f);

    const int major[] = {0, 2, 4, 5, 7, 9, 11};
    const int minor[] = {0, 2, 3, 5, 7, 8, 10};
    const int *scale = style.minor ? minor : major;
    // Chord roots by bar: I - VI - IV - V (major) or i - VI - iv - v (minor).
    const int chordDegrees[] = {0, 5, 3, 4};

    for (int bar = 0; bar < 4; ++bar) {
        const int degree = chordDegrees[bar];
        const double barStart = bar * 4 * beat;
        const int chordRoot = style.rootNote - 12 + scale[degree];
        // Bass: root on each beat, fifth on the off beats when busy.
        for (int b = 0; b < 4; ++b) {
            addNote(pcm, barStart + b * beat, beat * 0.9, chordRoot - 12, 1, 0.35);
            // The bass root is chordRoot - 12, so chordRoot - 5 lies seven semitones above it, a
            // fifth.
            if (style.drive > 0.5)
                addNote(pcm, barStart + (b + 0.5) * beat, beat * 0.4, chordRoot - 5, 1, 0.2);
        }
        // Pad: the triad, quietly.
        for (int voice = 0; voice < 3; ++voice) {
            const int step = degree + voice * 2;
            // Steps past the seventh degree wrap into the next octave. For degree 5 the voices are
            // steps 5, 7 and 9, the last two read as scale[0] and scale[2] plus 12.
            const int note = style.rootNote + scale[step % 7] + 12 * (step / 7);
            addNote(pcm, barStart, beat * 4, note, 2, 0.08);
        }
        // Melody: steps through the scale, favouring chord tones on strong beats.
        double t = 0;
        int position = degree + 2 * random.below(2);
        while (t < 4.0 - 1e-9) {
            const double length = (random.unit() < style.drive) ? 0.5 : 1.0;
            if (random.unit() > 0.12) {
                // The position runs from -2 to 9, and % keeps the sign in C++, hence the added 7.
                // Position -2 becomes scale[5] an octave down, and 9 becomes scale[2] an octave
                // up.
                const int note = style.rootNote + 12 + scale[((position % 7) + 7) % 7]
                                 + 12 * (position >= 7 ? 1 : 0) - 12 * (position < 0 ? 1 : 0);
                addNote(pcm, barStart + t * beat, length * beat * 0.95, note, style.lead, 0.22);
            }
            position += random.below(5) - 2;
            position = std::clamp(position, -2, 9);
            t += length;
        }
        // Percussion for busy tracks.
        if (style.drive > 0.35) {
            for (int b = 0; b < 4; ++b)
                addNoise(pcm, barStart + b * beat + beat * 0.5, 0.05, 0.12, random, 60.0);
        }
    }
    return encode(path, std::move(pcm));
}

bool writeEffect(const QString &path, Effect effect)
{
    Random random(effect == Effect::Attack ? 11 : effect == Effect::Spell ? 23 : 37);
    std::vector<float> pcm;
    switch (effect) {
    case Effect::Attack: {
        pcm.assign(size_t(0.35 * kRate), 0.0f);
        addNoise(pcm, 0.0, 0.3, 0.9, random, 14.0);
        // A falling thump.
        for (size_t i = 0; i < pcm.size(); ++i) {
            const double t = double(i) / kRate;
            const double hz = 180.0 * std::exp(-6.0 * t) + 50.0;
            pcm[i] += float(0.8 * std::sin(2 * kPi * hz * t) * std::exp(-9.0 * t));
        }
        break;
    }
    case Effect::Spell: {
        pcm.assign(size_t(0.9 * kRate), 0.0f);
        const int notes[] = {72, 76, 79, 84, 88};
        // The notes start 0.07 s apart, so the last one ends at 0.28 + 0.6 = 0.88 s, inside the
        // 0.9 s buffer.
        for (int i = 0; i < 5; ++i)
            addNote(pcm, i * 0.07, 0.6, notes[i], 2, 0.35);
        for (size_t i = 0; i < pcm.size(); ++i) {
            const double t = double(i) / kRate;
            pcm[i] += float(0.08 * std::sin(2 * kPi * (1200 + 800 * t) * t) * std::exp(-3.0 * t));
        }
        break;
    }
    case Effect::Fanfare: {
        pcm.assign(size_t(1.6 * kRate), 0.0f);
        const double starts[] = {0.0, 0.15, 0.3, 0.45, 0.75};
        const int notes[] = {67, 72, 76, 79, 84};
        const double lengths[] = {0.14, 0.14, 0.14, 0.3, 0.85};
        for (int i = 0; i < 5; ++i) {
            addNote(pcm, starts[i], lengths[i], notes[i], 0, 0.3);
            addNote(pcm, starts[i], lengths[i], notes[i] - 12, 1, 0.2);
        }
        break;
    }
    }
    return encode(path, std::move(pcm));
}
