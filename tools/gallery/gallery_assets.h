#pragma once

// The asset catalog of the shots. The built-in set has no NPC or monster pictures yet: the
// gallery stands pictures of the set in for the guide NPC and the wolf of the battles.

#include <QString>

namespace gallery {

// The picture ids the stand-ins are mapped under.
inline const QString kGuideNpcImageId = QStringLiteral("npc-guide");
inline const QString kWolfMonsterImageId = QStringLiteral("gray-wolf");

// Makes a copy of the asset directory whose catalog also maps the stand-ins the built-in set
// for the rest of the run (everything else in it is the set itself, linked). Once per run;
// later calls do nothing.
void useGalleryAssetCatalog();

}  // namespace gallery
