#pragma once

// Placeholder sounds: short synthesised loops and effects, encoded as MP3.

#include <QString>

#include <cstdint>

struct TrackStyle
{
    double tempo;  // beats per minute
    int rootNote;  // MIDI note of the key
    bool minor;
    int lead;            // 0 square, 1 triangle, 2 soft sine
    double drive;        // 0..1: how busy the rhythm is
    std::uint32_t seed;  // melody seed
};

// A four-bar loop in the given style. Returns false when the file cannot be written.
bool writeMusic(const QString &path, const TrackStyle &style);

enum class Effect
{
    Attack,
    Spell,
    Fanfare
};
bool writeEffect(const QString &path, Effect effect);
