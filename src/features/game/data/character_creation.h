#pragma once

#include "features/game/data/character_model.h"
#include "features/game/data/json_read.h"

#include <QList>
#include <QString>
#include <QStringList>

// A gender that a new character can have.
struct CharacterGenderOptionModel
{
    QString id{};
    QString name{};  // the label shown

    static CharacterGenderOptionModel fromJson(const Json &object);
};

// A full-figure character image that a character can take.
struct CharacterImageOptionModel
{
    QString id{};
    QString name{};
    QString gender{};  // a gender option's id
    QString role{};    // a label such as "戦士"
    QString ageGroup = QStringLiteral("adult");

    static CharacterImageOptionModel fromJson(const Json &object);
};

// A face icon that a character can take.
struct CharacterIconOptionModel
{
    QString id{};
    QString name{};
    QString gender{};
    QString ageGroup = QStringLiteral("adult");

    static CharacterIconOptionModel fromJson(const Json &object);
};

// A location where a new character can start.
struct StartingLocationOptionModel
{
    QString id{};  // a location id
    QString name{};

    static StartingLocationOptionModel fromJson(const Json &object);
};

// What the server offers for a new character.
struct CharacterCreationOptionsModel
{
    qint64 abilityPoints = 15;  // spread over strength, agility, intelligence and dexterity
    QList<CharacterGenderOptionModel> genders{};
    QList<CharacterImageOptionModel> characterImages{};
    QList<StartingLocationOptionModel> startingLocations{};
    QList<CharacterIconOptionModel> iconImages{};
    QStringList iconBackgroundColors{};

    static CharacterCreationOptionsModel fromJson(const Json &object);
};

// The server's answer to a character creation.
struct CharacterCreationResultModel
{
    CharacterModel character{};
    // May be empty; a caller that needs the account's list then uses the new character alone.
    QList<CharacterModel> characters{};

    static CharacterCreationResultModel fromJson(const Json &object);
};

// The six starter appearances, used wherever the server's list of images is empty.
const QList<CharacterImageOptionModel> &starterCharacterImageOptions();
// The same six rows as face icons, used wherever the server's list of icons is empty.
const QList<CharacterIconOptionModel> &starterCharacterIconOptions();
