#pragma once

// Placeholder pictures drawn with QPainter: characters, icons, stamps, scenes and maps.

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>

enum class Role
{
    Warrior,
    Mage,
    Artisan,
    // The town guide (an NPC): a travelling outfit, a cap and a rolled map instead of a weapon.
    Guide
};

struct CharacterLook
{
    bool female;
    Role role;
};

QImage characterImage(const CharacterLook &look);
QImage characterFaceIcon(const CharacterLook &look);

// A friendly green slime in the upper part of its picture, with the room below transparent
// (the battle scene lays that part out behind its windows).
QImage slimeImage();

QImage coin(bool gold);
// A round badge holding one glyph (a kanji or a short sign).
QImage badgeIcon(const QString &glyph, const QColor &colour);
enum class Pictogram
{
    Close,
    Cancel,
    Refresh,
    Delete,
    Ammunition,
    Armor,
    ArtisanTool,
    Book,
    Item,
    Shield,
    Weapon,
    Bazaar,
    Other
};
QImage pictogram(Pictogram kind);

enum class Mood
{
    Happy,
    Thankful,
    Calm,
    Excited,
    Sorry,
    Surprised,
    Tired,
    Friendly,
    Cheering,
    Waving,
    Sleepy,
    Approving,
    Confident,
    Celebrating,
    Lucky,
    Unlucky
};
QImage chatStamp(const QString &label, const QColor &colour, Mood mood);
QImage chatStampButton();

enum class Biome
{
    Village,
    Town,
    City,
    Forest,
    Highland,
    Ruins,
    Dungeon,
    Wasteland,
    Plains,
    Coast,
    Reef,
    Interior
};
// The size of the backgrounds (scenes, the title and the town): the full-HD window.
inline constexpr int kBackgroundWidth = 1920;
inline constexpr int kBackgroundHeight = 1080;
// A scene of the biome at any size; it is designed at 1280x720 and scaled.
QImage scene(Biome biome, int width, int height);
QImage regionMap(std::uint32_t seed, int width, int height);
QImage dungeonMap(int width, int height);

QImage titleBackground();
QImage townBackground();
QImage logo();
QImage splashEmblem();
QImage panelFrame();
QImage titleButton();
