/*
 * Joins a configurable base directory and an asset path into a file path, without checking that
 * the file exists.
 */
#include "services/assets/built_in_assets.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace {

QString &configuredBase()
{
    static QString base;
    return base;
}

}  // namespace

namespace BuiltInAssets {

QString baseDirectory()
{
    const QString &base = configuredBase();
    return base.isEmpty() ? QCoreApplication::applicationDirPath() : base;
}

void setBaseDirectory(const QString &directory)
{
    // Made absolute now, so that a relative directory keeps its meaning when the working directory
    // changes later.
    configuredBase() = directory.isEmpty() ? QString() : QDir(directory).absolutePath();
}

QString filePath(const QString &assetPath)
{
    return baseDirectory() + u'/' + assetPath;
}

QString assetPathOfSound(const QString &soundPath)
{
    return u"assets/"_s + soundPath;
}

}  // namespace BuiltInAssets
