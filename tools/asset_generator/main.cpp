// Writes the built-in placeholder assets: pictures, sounds and the two data files.
// Usage: veradune_asset_generator <assets directory>
// The output depends only on this program, Qt, libmp3lame and the fonts it draws with, so
// running it again gives the same files.

#include "art.h"
#include "sound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

// main sets this once, as an absolute path, before any writer runs; target builds each output path
// on it.
QString g_root;
// Raised once for each picture, sound or data file reported as not written. The writers carry on
// after a failure, so one run can report several, and main turns a count above zero into exit
// status 1.
int g_failures = 0;

// Maps an asset path, in the form the data files record, to its place under g_root and creates the
// parent directories, so the caller can open the file at once. With the root /out,
// "assets/sound/town.mp3" becomes "/out/sound/town.mp3"; a path without the prefix is appended
// unchanged.
QString target(const QString &assetPath)
{
    // Asset paths begin with "assets/"; the root is that directory.
    const QString relative = assetPath.startsWith(u"assets/"_s) ? assetPath.mid(7) : assetPath;
    const QString path = g_root + u'/' + relative;
    // The result is not looked at here: if the directory cannot be made, the caller's own open or
    // save fails and is counted there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

void save(const QString &assetPath, const QImage &image)
{
    // The 9 is on Qt's quality scale of 0 to 100, where low values mean stronger compression. PNG
    // is lossless, so the number affects file size and time but not the pixels.
    if (!image.save(target(assetPath), "PNG", 9)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(assetPath));
        ++g_failures;
    }
}

// Writes one data file with a closing newline. A file that cannot be opened is only counted,
// without a message, unlike in save.
void saveJson(const QString &assetPath, const Json &json)
{
    QFile file(target(assetPath));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ++g_failures;
        return;
    }
    // An indent of two spaces keeps the file readable. As Json is the ordered variant, keys come
    // out in the order they were inserted, so the order of statements in the two table writers is
    // the order in the file.
    file.write(QByteArray::fromStdString(json.dump(2)));
    file.write("\n");
}

// toStdString encodes as UTF-8, which is the encoding the JSON library expects of its strings.
std::string s(const QString &text)
{
    return text.toStdString();
}

// The id is both the base name of the two picture files and the key in the asset mappings.
struct Starter
{
    const char *id;
    CharacterLook look;
};

// writePictures and writeMappings both walk this list, so a starter added here gets its pictures
// and its mapping entries together. Ids have to stay unique, or a later entry would overwrite the
// earlier one's files and keys.
const std::vector<Starter> kStarters = {
    {"male-starter-warrior", {false, Role::Warrior}},
    {"male-starter-mage", {false, Role::Mage}},
    {"male-starter-artisan", {false, Role::Artisan}},
    {"female-starter-warrior", {true, Role::Warrior}},
    {"female-starter-mage", {true, Role::Mage}},
    {"female-starter-artisan", {true, Role::Artisan}},
};

// Pictures of the people and monsters the game world places in scenes.
const char *const kGuideNpcId = "npc-guide";
// Drawn by the same characterImage as the starters, but kept out of kStarters, so it gets no face
// icon and no entry among the characters.
const CharacterLook kGuideLook = {true, Role::Guide};
const char *const kSlimeMonsterId = "slime";

// Used both for saving the picture and for the mapping entry, which keeps the two paths equal.
std::string npcPath(const char *id)
{
    return std::string("assets/images/npcs/") + id + ".png";
}

std::string monsterPath(const char *id)
{
    return std::string("assets/images/monsters/") + id + ".png";
}

// The id names the file and the mapping key; the label is the text handed to the drawing code and
// does not reach the data files.
struct Stamp
{
    const char *id;
    const char *label;
    QColor colour;
    Mood mood;
};

// The labels are UTF-8, so they are read with fromUtf8, while the plain ASCII ids go through
// fromLatin1. Like the starters, this list feeds both the pictures and the mappings.
const std::vector<Stamp> kStamps = {
    {"greeting", "こんにちは", QColor(0xf6, 0xc8, 0x4c), Mood::Waving},
    {"thanks", "ありがとう", QColor(0xf4, 0xa6, 0x9a), Mood::Thankful},
    {"okay", "了解", QColor(0x8c, 0xc8, 0x7a), Mood::Calm},
    {"cheer", "わーい", QColor(0xf6, 0xb0, 0x4c), Mood::Excited},
    {"apology", "ごめんなさい", QColor(0x9a, 0xc0, 0xe8), Mood::Sorry},
    {"surprise", "びっくり", QColor(0xf2, 0xd2, 0x6a), Mood::Surprised},
    {"otsukaresama", "おつかれさま", QColor(0xc8, 0xb4, 0xe4), Mood::Tired},
    {"yoroshiku", "よろしく", QColor(0xf0, 0xb8, 0xc8), Mood::Friendly},
    {"ganbare", "がんばれ", QColor(0xf2, 0x8c, 0x5a), Mood::Cheering},
    {"matane", "またね", QColor(0x86, 0xd0, 0xc8), Mood::Waving},
    {"ohayou", "おはよう", QColor(0xfa, 0xd8, 0x5a), Mood::Happy},
    {"oyasumi", "おやすみ", QColor(0x8a, 0x9a, 0xd8), Mood::Sleepy},
    {"iine", "いいね", QColor(0x7a, 0xc4, 0xf0), Mood::Approving},
    {"makasete", "まかせて", QColor(0xe8, 0x9a, 0x5c), Mood::Confident},
    {"omedetou", "おめでとう", QColor(0xf4, 0x9a, 0xb8), Mood::Celebrating},
    {"daikichi", "大吉", QColor(0xf0, 0x5a, 0x4a), Mood::Lucky},
    {"chuukichi", "中吉", QColor(0xf2, 0x88, 0x4a), Mood::Lucky},
    {"kichi", "吉", QColor(0xf4, 0xb8, 0x4a), Mood::Happy},
    {"shoukichi", "小吉", QColor(0xc8, 0xd0, 0x6a), Mood::Calm},
    {"kyou", "凶", QColor(0x8a, 0x8a, 0x9a), Mood::Unlucky},
};

// Location id -> scene kind (the same grouping as the default music table).
const std::vector<std::pair<const char *, Biome>> kLocations = {
    {"nor-village", Biome::Village},       {"halni-village", Biome::Village},
    {"sande-town", Biome::Town},           {"ender-royal-capital", Biome::City},
    {"anmai-forest", Biome::Forest},       {"belga-forest", Biome::Forest},
    {"melun-forest", Biome::Forest},       {"north-masia-forest", Biome::Forest},
    {"south-masia-forest", Biome::Forest}, {"elte-ruins", Biome::Ruins},
    {"elte-ruins-b1", Biome::Dungeon},     {"elte-ruins-b2", Biome::Dungeon},
    {"elte-ruins-b3", Biome::Dungeon},     {"elte-ruins-b4", Biome::Dungeon},
    {"elter-highland", Biome::Highland},   {"emis-mountain-range", Biome::Highland},
    {"molni-highlands", Biome::Highland},  {"hilla-wasteland", Biome::Wasteland},
    {"excet-wasteland", Biome::Wasteland}, {"south-mai-plains", Biome::Plains},
    {"north-mai-plains", Biome::Plains},   {"west-aasia-plains", Biome::Plains},
    {"east-aasia-plains", Biome::Plains},  {"salude-coast", Biome::Coast},
    {"walter-coast", Biome::Coast},        {"kinina-reef", Biome::Reef},
    {"magia-ruins-b1", Biome::Dungeon},    {"magia-ruins-b2", Biome::Dungeon},
    {"magia-ruins-b3", Biome::Dungeon},    {"magia-ruins-b4", Biome::Dungeon},
};

// Each name has two uses: the base name of the background picture, and the track name a location
// gets in the music table. Renaming one therefore also means renaming the matching file in
// kTracks. Interior has no track of that name, which works because no entry of kLocations uses it.
const std::vector<std::pair<Biome, const char *>> kBiomeNames = {
    {Biome::Village, "village"}, {Biome::Town, "town"},           {Biome::City, "city"},
    {Biome::Forest, "forest"},   {Biome::Highland, "highland"},   {Biome::Ruins, "ruins"},
    {Biome::Dungeon, "dungeon"}, {Biome::Wasteland, "wasteland"}, {Biome::Plains, "plains"},
    {Biome::Coast, "coast"},     {Biome::Reef, "reef"},           {Biome::Interior, "interior"},
};

// Gives the path as recorded in the data files, such as "assets/images/backgrounds/forest.png" for
// Forest. A biome without a row in kBiomeNames gives a null string, which would end up as an empty
// path in the mappings, so a new biome needs a row there.
QString backgroundPath(Biome biome)
{
    for (const auto &[kind, name] : kBiomeNames) {
        if (kind == biome)
            return u"assets/images/backgrounds/"_s + QString::fromLatin1(name) + u".png"_s;
    }
    return {};
}

struct Track
{
    const char *file;
    TrackStyle style;
};

// The style values are tempo, root note, minor, lead, drive and seed, in that order.
// battle_boss_01.mp3, for example, runs at 150 beats per minute on MIDI note 57 in minor, with a
// square lead, a drive of 0.85 and seed 117. Each track has its own seed, so tracks with similar
// settings still get their own melody.
const std::vector<Track> kTracks = {
    {"opening.mp3", {84, 62, false, 2, 0.2, 101}},
    {"start.mp3", {92, 60, false, 2, 0.3, 102}},
    {"village.mp3", {100, 65, false, 1, 0.3, 103}},
    {"town.mp3", {108, 67, false, 0, 0.4, 104}},
    {"city.mp3", {116, 64, false, 0, 0.5, 105}},
    {"forest.mp3", {96, 62, true, 2, 0.3, 106}},
    {"highland.mp3", {104, 69, false, 1, 0.35, 107}},
    {"ruins.mp3", {88, 57, true, 2, 0.25, 108}},
    {"dungeon.mp3", {80, 55, true, 1, 0.3, 109}},
    {"wasteland.mp3", {98, 59, true, 0, 0.4, 110}},
    {"plains.mp3", {112, 67, false, 1, 0.45, 111}},
    {"coast.mp3", {100, 64, false, 2, 0.35, 112}},
    {"reef.mp3", {94, 66, false, 2, 0.3, 113}},
    {"town-shop.mp3", {120, 69, false, 0, 0.5, 114}},
    {"city-shop.mp3", {124, 65, false, 1, 0.55, 115}},
    {"village-shop.mp3", {112, 62, false, 1, 0.45, 116}},
    {"battle_boss_01.mp3", {150, 57, true, 0, 0.85, 117}},
    {"battle_standard_01.mp3", {140, 60, true, 0, 0.75, 118}},
    {"battle_standard_02.mp3", {144, 62, true, 0, 0.7, 119}},
    {"battle_standard_03.mp3", {136, 58, true, 1, 0.75, 120}},
    {"battle_rare_01.mp3", {148, 64, false, 0, 0.8, 121}},
    {"battle_huge_01.mp3", {132, 53, true, 0, 0.8, 122}},
};

// Synthesises the tracks and then the effects. A file that fails is counted and the loop goes on
// to the next one.
void writeSounds()
{
    for (const Track &track : kTracks) {
        if (!writeMusic(target(u"assets/sound/"_s + QString::fromLatin1(track.file)), track.style))
            ++g_failures;
    }
    const std::pair<const char *, Effect> effects[] = {{"effect-attack.mp3", Effect::Attack},
                                                       {"effect-spell.mp3", Effect::Spell},
                                                       {"effect-fanfare.mp3", Effect::Fanfare}};
    for (const auto &[file, effect] : effects) {
        if (!writeEffect(target(u"assets/sound/"_s + QString::fromLatin1(file)), effect))
            ++g_failures;
    }
}

void writePictures()
{
    for (const Starter &starter : kStarters) {
        const QString id = QString::fromLatin1(starter.id);
        save(u"assets/images/characters/"_s + id + u".png"_s, characterImage(starter.look));
        save(u"assets/images/characterIcons/"_s + id + u".png"_s, characterFaceIcon(starter.look));
    }
    for (const Stamp &stamp : kStamps) {
        save(u"assets/images/chatStamps/"_s + QString::fromLatin1(stamp.id) + u".png"_s,
             chatStamp(QString::fromUtf8(stamp.label), stamp.colour, stamp.mood));
    }
    save(u"assets/images/chatStamps/button.png"_s, chatStampButton());
    save(QString::fromStdString(npcPath(kGuideNpcId)), characterImage(kGuideLook));
    save(QString::fromStdString(monsterPath(kSlimeMonsterId)), slimeImage());

    const QColor blue(0x3f, 0x6a, 0x9a), green(0x4f, 0x8a, 0x4e), red(0xa8, 0x48, 0x3c),
        purple(0x6e, 0x4a, 0x9a), brown(0x8b, 0x5e, 0x3c), teal(0x2f, 0x7f, 0x86),
        gold(0xb8, 0x8a, 0x2a), grey(0x5e, 0x66, 0x72);
    // The first value becomes the file name under actions. writeMappings refers to monster, chest
    // and collectionGathering by literal path, so renaming one of those here needs the same change
    // there.
    const std::vector<std::tuple<const char *, const char *, QColor>> badges = {
        {"announcement", "知", gold},
        {"characterImage", "姿", purple},
        {"chat", "話", blue},
        {"chest", "宝", gold},
        {"collectionFishing", "釣", teal},
        {"collectionGathering", "採", green},
        {"collectionLogging", "伐", brown},
        {"collectionMining", "掘", grey},
        {"craft", "匠", brown},
        {"currentLocation", "現", red},
        {"friendLink", "友", teal},
        {"goldPurchase", "金", gold},
        {"items", "袋", brown},
        {"locationMove", "移", blue},
        {"logic", "策", purple},
        {"logout", "出", grey},
        {"monster", "魔", red},
        {"quest", "依", green},
        {"reputation", "誉", gold},
        {"settings", "設", grey},
        {"skills", "技", blue},
        {"statusDetails", "詳", purple},
        {"subLocationMove", "入", teal},
    };
    for (const auto &[name, glyph, colour] : badges) {
        save(u"assets/images/actions/"_s + QString::fromLatin1(name) + u".png"_s,
             badgeIcon(QString::fromUtf8(glyph), colour));
    }
    // The pictograms are listed by hand because they go to three directories and their file names
    // do not follow from the enumerators: Close, for instance, is saved as dialogClose.png.
    save(u"assets/images/actions/dialogClose.png"_s, pictogram(Pictogram::Close));
    save(u"assets/images/actions/dialogCancel.png"_s, pictogram(Pictogram::Cancel));
    save(u"assets/images/actions/dialogRefresh.png"_s, pictogram(Pictogram::Refresh));
    save(u"assets/images/actions/delete.png"_s, pictogram(Pictogram::Delete));
    save(u"assets/images/itemIcons/ammunition.png"_s, pictogram(Pictogram::Ammunition));
    save(u"assets/images/itemIcons/armor.png"_s, pictogram(Pictogram::Armor));
    save(u"assets/images/itemIcons/artisanTool.png"_s, pictogram(Pictogram::ArtisanTool));
    save(u"assets/images/itemIcons/book.png"_s, pictogram(Pictogram::Book));
    save(u"assets/images/itemIcons/item.png"_s, pictogram(Pictogram::Item));
    save(u"assets/images/itemIcons/shield.png"_s, pictogram(Pictogram::Shield));
    save(u"assets/images/itemIcons/weapon.png"_s, pictogram(Pictogram::Weapon));
    save(u"assets/images/locationIcons/bazaar.png"_s, pictogram(Pictogram::Bazaar));
    save(u"assets/images/locationIcons/other.png"_s, pictogram(Pictogram::Other));

    save(u"assets/images/ui/goldCoin.png"_s, coin(true));
    save(u"assets/images/ui/silverCoin.png"_s, coin(false));
    save(u"assets/images/ui/kestrovaSplash.png"_s, splashEmblem());
    save(u"assets/images/ui/panelFrame.png"_s, panelFrame());
    save(u"assets/images/ui/titleBackground.png"_s, titleBackground());
    save(u"assets/images/ui/titleButton.png"_s, titleButton());
    save(u"assets/images/ui/townBackground.png"_s, townBackground());
    save(u"assets/images/ui/veraduneLogo.png"_s, logo());

    // The first argument is the seed, so each region gets a map of its own that stays the same
    // from run to run. The single dungeon map after them serves both ruins in the mappings.
    save(u"assets/images/locations/elteRegionMapExpanded.png"_s, regionMap(31, 1280, 720));
    save(u"assets/images/locations/enderRegionMap.png"_s, regionMap(47, 1280, 720));
    save(u"assets/images/locations/magiaRegionMap.png"_s, regionMap(59, 1280, 720));
    save(u"assets/images/locations/dungeonMap.png"_s, dungeonMap(1280, 720));

    // Walks the name table rather than kLocations, so each scene is drawn once however many
    // locations share it, and Interior is drawn too although only the guide rooms use it.
    for (const auto &[kind, name] : kBiomeNames) {
        // A structured binding has to name both halves of the pair; this quiets the warning about
        // the one not needed.
        Q_UNUSED(name);
        save(backgroundPath(kind), scene(kind, kBackgroundWidth, kBackgroundHeight));
    }
}

// Builds the table that leads from ids to picture paths. The paths keep their "assets/" prefix
// instead of pointing into g_root, so the content does not depend on the directory given on the
// command line.
void writeMappings()
{
    Json mappings = Json::object();
    Json characters = Json::object();
    Json icons = Json::object();
    for (const Starter &starter : kStarters) {
        characters[starter.id] = std::string("assets/images/characters/") + starter.id + ".png";
        icons[starter.id] = std::string("assets/images/characterIcons/") + starter.id + ".png";
    }
    mappings["characters"] = characters;
    mappings["character_icons"] = icons;
    // The JSON library reads a brace list as an object when each element is a pair starting with a
    // string. The double braces thus give an object with one key, not an array.
    mappings["npcs"] = {{kGuideNpcId, npcPath(kGuideNpcId)}};
    mappings["monsters"] = {{kSlimeMonsterId, monsterPath(kSlimeMonsterId)}};
    Json locations = Json::object();
    // Many locations share a picture: elte-ruins-b1 and magia-ruins-b4 both lead to dungeon.png,
    // because only the biome decides the path.
    for (const auto &[id, biome] : kLocations)
        locations[id] = s(backgroundPath(biome));
    mappings["location_backgrounds"] = locations;
    Json rooms = Json::object();
    for (const char *room :
         {"sande-town-guide-room", "ender-town-guide-room", "magia-town-guide-room"})
        rooms[room] = s(backgroundPath(Biome::Interior));
    mappings["sublocation_backgrounds"] = rooms;
    // Written as an empty object so that the key is present even without entries.
    mappings["battle_backgrounds"] = Json::object();
    mappings["dungeon_map_backgrounds"] = {
        {"elte-ruins", "assets/images/locations/dungeonMap.png"},
        {"magia-ruins", "assets/images/locations/dungeonMap.png"}};
    mappings["target_icons"] = {{"monster", "assets/images/actions/monster.png"},
                                {"chest", "assets/images/actions/chest.png"},
                                {"collection", "assets/images/actions/collectionGathering.png"}};
    Json stamps = Json::object();
    for (const Stamp &stamp : kStamps)
        stamps[stamp.id] = std::string("assets/images/chatStamps/") + stamp.id + ".png";
    mappings["chat_stamps"] = stamps;
    mappings["chat_stamp_ui"] = {{"button", "assets/images/chatStamps/button.png"}};
    saveJson(u"assets/data/assetMappings.json"_s, mappings);
}

// Builds the table that assigns tracks to places and battles. Tracks are given by name, without
// directory or extension.
void writeMusicTable()
{
    Json table = Json::object();
    table["tracks"] = Json::object();
    Json locations = Json::object();
    for (const auto &[id, biome] : kLocations) {
        // Finds the biome's name, which doubles as the track name: anmai-forest is a Forest, so it
        // gets "forest", matching forest.mp3 in kTracks.
        for (const auto &[kind, name] : kBiomeNames) {
            if (kind == biome)
                locations[id] = name;
        }
    }
    table["location_tracks"] = locations;
    table["shop_tracks"] = {{"nor-village", "village_shop"},
                            {"sande-town", "town_shop"},
                            {"ender-royal-capital", "city_shop"}};
    table["battle_tracks"] = {{"boss", "battle_boss_01"},
                              {"giant", "battle_huge_01"},
                              {"rare", "battle_rare_01"},
                              {"normal", "battle_standard_01"}};
    table["battle_tracks_by_region"] = {{"elte-region", "battle_standard_01"},
                                        {"ender-region", "battle_standard_02"},
                                        {"magia-region", "battle_standard_03"}};
    saveJson(u"assets/data/backgroundMusic.json"_s, table);
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin while being
    // constructed. The offscreen plugin lets the tool run on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawing text with QPainter needs a live QGuiApplication, so it is created before any
    // picture. It also removes the options Qt recognises from argc and argv, which is why the
    // argument count is checked only afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets directory>\n", argv[0]);
        return 2;
    }
    // A relative argument is resolved against the current directory here, once.
    g_root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // The four writers do not read each other's output, so their order is free; the tables are
    // built from the constants above, not from the files on disk.
    writePictures();
    writeSounds();
    writeMappings();
    writeMusicTable();
    // The exit status is 0 when no failure was counted and 1 otherwise; 2 is kept for wrong usage.
    return g_failures == 0 ? 0 : 1;
}
