/*
 * Checks the data used to create a character: the options offered, the result that comes back, and
 * the built-in starter images and icons. Options are read once from a data file to check values,
 * and then from small faulty objects that must each be refused. The result rows show which keys
 * are required and how the optional list of characters is treated. The starter lists are not read
 * from JSON; they are checked against each other, since an icon and an image are paired by their
 * position.
 */
#include "features/game/data/character_creation.h"

#include "support/read_record.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// JSON written with single quotes, which keeps the tables readable.
QByteArray json(QByteArray text)
{
    // Each single quote is replaced, so a text in these tables cannot contain an apostrophe. The
    // argument is taken by value, and the caller's copy stays as it was.
    return text.replace('\'', '"');
}

}  // namespace

class TestCharacterCreation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void options()
    {
        const auto options =
            CharacterCreationOptionsModel::fromJson(testDataJson(u"character_options.json"_s));
        QCOMPARE(options.abilityPoints, qint64(15));
        QCOMPARE(options.genders.size(), 2);  // the text element is skipped
        QCOMPARE(options.genders[1].name, u"女性"_s);
        QCOMPARE(options.characterImages[0].ageGroup, u"adult"_s);
        QCOMPARE(options.characterImages[1].ageGroup, u"elder"_s);
        QCOMPARE(options.iconImages[0].ageGroup, u"adult"_s);
        QCOMPARE(options.iconBackgroundColors, (QStringList{u"#263238"_s, u"#4A148C"_s}));
        QCOMPARE(options.startingLocations[0].id, u"elte-town"_s);
    }

    // Each object has a single fault, and one is enough to refuse all the options, even inside a
    // list element. A list element that is not an object is merely skipped, as options() shows.
    void unreadableOptions_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::newRow("ability points real") << json("{'ability_points': 15.0}");
        QTest::newRow("gender without name") << json("{'genders': [{'id': 'male'}]}");
        QTest::newRow("image without role")
            << json("{'character_images': [{'id': 'a', 'name': 'a', 'gender': 'male'}]}");
        QTest::newRow("icon without gender") << json("{'icon_images': [{'id': 'a', 'name': 'a'}]}");
        QTest::newRow("start sub-location number") << json(
            "{'starting_locations': [{'id': 'a', 'name': 'a', 'start_sub_location_id': 1}]}");
        QTest::newRow("colours not a list") << json("{'icon_background_colors': '#263238'}");
    }

    void unreadableOptions()
    {
        QFETCH(QByteArray, object);
        QVERIFY(!readRecord<CharacterCreationOptionsModel>(object));
    }

    void result_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("characters");
        // Closes the inner object but leaves the outer one open, so each row that uses it adds its
        // own keys and the last brace.
        const QByteArray character =
            "{'character': {'id': 'c', 'player_id': 'p', 'name': 'アルト'}";
        QTest::newRow("without characters")
            << json(character + ", 'start_location_id': 'elte-town'}") << true << 0;
        // The 1 in the list is skipped, which leaves one character.
        QTest::newRow("with characters")
            << json(character + ", 'start_location_id': 'elte-town', 'start_sub_location_id': 'gate',"
                                " 'characters': [{'id': 'c', 'player_id': 'p', 'name': 'アルト'}, 1]}")
            << true << 1;
        // The count in a row that cannot be read is a filler; result() compares it just when there
        // is a record.
        QTest::newRow("without start location") << json(character + "}") << false << 0;
        QTest::newRow("start sub-location number")
            << json(character + ", 'start_location_id': 'a', 'start_sub_location_id': 2}") << false
            << 0;
        QTest::newRow("without character") << json("{'start_location_id': 'a'}") << false << 0;
        QTest::newRow("character not an object")
            << json("{'character': 'c', 'start_location_id': 'a'}") << false << 0;
        // The character lacks player_id and name, and its failure makes the whole result
        // unreadable.
        QTest::newRow("unreadable character")
            << json("{'character': {'id': 'c'}, 'start_location_id': 'a'}") << false << 0;
    }

    void result()
    {
        QFETCH(QByteArray, object);
        QFETCH(bool, readable);
        QFETCH(int, characters);
        const auto r = readRecord<CharacterCreationResultModel>(object);
        QCOMPARE(r.has_value(), readable);
        if (r) {
            QCOMPARE(r->character.name, u"アルト"_s);
            QCOMPARE(r->characters.size(), characters);
        }
    }

    void starterOptions()
    {
        const auto &images = starterCharacterImageOptions();
        const auto &icons = starterCharacterIconOptions();
        // The sizes are checked before the loop, because it runs over the images and uses the same
        // index for the icons.
        QCOMPARE(images.size(), 6);
        QCOMPARE(icons.size(), 6);
        QCOMPARE(images[1].id, u"male-starter-mage"_s);
        QCOMPARE(images[1].name, u"若手男性・質素な魔法使い"_s);
        QCOMPARE(images[5].gender, u"female"_s);
        QCOMPARE(images[5].role, u"職人"_s);
        for (qsizetype i = 0; i < images.size(); ++i) {
            // Id, name and gender must agree at each position, so a new starter has to be added to
            // both lists at the same place. Both are also expected to hold young characters alone.
            QCOMPARE(icons[i].id, images[i].id);
            QCOMPARE(icons[i].name, images[i].name);
            QCOMPARE(icons[i].gender, images[i].gender);
            QCOMPARE(images[i].ageGroup, u"young"_s);
            QCOMPARE(icons[i].ageGroup, u"young"_s);
        }
    }
};

QTEST_GUILESS_MAIN(TestCharacterCreation)
#include "tst_character_creation.moc"
