#pragma once

// The built-in asset set: the "assets/" directory installed beside the program. Asset paths
// name files inside it by their full path ("assets/images/ui/titleButton.png"); sounds are
// named relative to "assets/" ("sound/opening.mp3") and reach it through assetPathOfSound.

#include <QString>

namespace BuiltInAssets {

// The directory that holds "assets/": the program's own directory unless set otherwise
// (tests point it at the source tree or at a fixture set).
QString baseDirectory();
void setBaseDirectory(const QString &directory);

// The file that holds a built-in asset path such as "assets/data/assetMappings.json".
QString filePath(const QString &assetPath);

// "assets/" followed by a sound path relative to "assets/" ("sound/start.mp3").
QString assetPathOfSound(const QString &soundPath);

}  // namespace BuiltInAssets
