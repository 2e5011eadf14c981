/*
 * Loads a built-in JSON file whole and turns an object of strings into a lookup table, raising
 * problems as an AssetDataException that names the asset path or the value concerned.
 */
#include "services/assets/asset_data.h"

#include "services/assets/built_in_assets.h"

#include <QFile>

using namespace Qt::StringLiterals;

Json readBuiltInJson(const QString &assetPath)
{
    QFile file(BuiltInAssets::filePath(assetPath));
    if (!file.open(QIODevice::ReadOnly))
        throw AssetDataException(assetPath + u" を読み込めませんでした"_s);
    const QByteArray bytes = file.readAll();
    // The view only borrows the buffer, so `bytes` must stay alive until the parse is done.
    std::optional<Json> json = parseJson(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!json)
        throw AssetDataException(assetPath + u" はJSONではありません"_s);
    return std::move(*json);
}

QHash<QString, QString> readTextTable(const Json &value, const QString &what)
{
    if (!value.is_object())
        throw AssetDataException(what + u" must be an object"_s);
    QHash<QString, QString> table;
    for (auto entry = value.begin(); entry != value.end(); ++entry) {
        if (!entry->is_string())
            throw AssetDataException(what + u" must contain only strings"_s);
        table.insert(QString::fromStdString(entry.key()), toQString(*entry));
    }
    return table;
}
