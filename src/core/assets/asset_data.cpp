/*
 * Reads a built-in asset in one go and parses it as JSON; failing to open it and failing to parse
 * it both throw AssetDataException, naming the asset path.
 */
#include "core/assets/asset_data.h"

#include "core/assets/built_in_assets.h"

#include <QFile>

using namespace Qt::StringLiterals;

Json readBuiltInJson(const QString &assetPath)
{
    QFile file(BuiltInAssets::filePath(assetPath));
    if (!file.open(QIODevice::ReadOnly))
        throw AssetDataException(assetPath + u" を読み込めませんでした"_s);
    const QByteArray bytes = file.readAll();
    std::optional<Json> json = parseJson(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!json)
        throw AssetDataException(assetPath + u" はJSONではありません"_s);
    return std::move(*json);
}
